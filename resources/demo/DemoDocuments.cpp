/*
 * Builds the demo's text documents in memory and hands them out by file name. DemoDocument is the
 * only entry: it compares the name with fixed spellings and calls one builder, and each builder
 * returns finished bytes. The letters pass through RtfDocument and RtfText and come out as pure
 * ASCII, the tables pass through Worksheet, and the page and the descriptions are literals turned
 * into UTF-8. No state is kept, so calls may come in any order and give the same bytes each time.
 */
#include "DemoDocuments.h"

#include <QStringList>

namespace {

// The markup is a constant with nothing inserted, so special characters must be written as
// entities here by hand. The conversion at the end has to stay UTF-8, because the page declares
// that charset and its umlauts would otherwise be shown wrongly.
QByteArray AboutPage()
{
    return QStringLiteral(
               "<!DOCTYPE html>\n"
               "<html lang=\"de\">\n"
               "<head>\n"
               "<meta charset=\"utf-8\">\n"
               "<title>Was ist Kartovia?</title>\n"
               "</head>\n"
               "<body>\n"
               "<h1>Was ist Kartovia?</h1>\n"
               "<p>Kartovia ordnet Ihre Dateien logisch: Die Dateien bleiben, wo sie auf der "
               "Festplatte liegen, und das Programm führt in seinen eigenen Datenbanken einen "
               "Baum von Kategorien. Jedes Dokument kann in beliebig vielen Kategorien stehen "
               "und bekommt eine Beschreibung und Suchbegriffe.</p>\n"
               "<h2>Diese Demo-Datenbank</h2>\n"
               "<ul>\n"
               "<li><b>Fotos</b> &ndash; Bilder einer Reise an das Kap der Guten Hoffnung</li>\n"
               "<li><b>Dokumente</b> &ndash; Tabellen und Briefe auf Deutsch und Englisch</li>\n"
               "<li><b>Musik</b> &ndash; ein kurzes Musikstück mit seinen Titelangaben</li>\n"
               "<li><b>Kartovia</b> &ndash; diese Seite und die Beschreibung der Demo</li>\n"
               "</ul>\n"
               "<p>Wählen Sie links eine Kategorie: rechts erscheinen die Dokumente, die ihr "
               "zugeordnet sind. Ein Dokument kann mehreren Kategorien zugeordnet sein, ohne "
               "dass die Datei kopiert wird.</p>\n"
               "<p>Die Demo-Datenbank ist schreibgeschützt. Nach der Installation legt "
               "Kartovia Ihre eigene Datenbank an.</p>\n"
               "</body>\n"
               "</html>\n")
        .toUtf8();
}

// Text as RTF: the RTF specials escaped, every character beyond ASCII as \uN with "?" as the
// fallback for readers without Unicode.
QByteArray RtfText(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Unescaped, a backslash would start a control word and a brace would open or close a
        // group, which could upset the rest of the document.
        if (u == '\\' || u == '{' || u == '}') {
            out.append('\\');
            out.append(static_cast<char>(u));
        } else if (u == '\n') {
            // The line feed after \par also ends the control word; without it a following letter
            // would be read as part of its name.
            out.append("\\par\n");
        } else if (u < 0x80) {
            out.append(static_cast<char>(u));
        } else {
            out.append("\\u" + QByteArray::number(static_cast<short>(u)) + "?");
        }
    }
    return out;
}

// Title and body are plain text and are escaped here; callers must not pass RTF markup, which
// would show up literally.
QByteArray RtfDocument(const QString& title, const QString& body)
{
    // Font sizes are in half points, so \fs32 is a 16 point title and \fs24 a 12 point body. The
    // inner braces confine bold and the larger size to the title. The space after \fs32 ends the
    // control word, so a title starting with a digit does not change the size.
    return QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                      "{\\fonttbl{\\f0\\fswiss Helvetica;}}\n"
                      "\\f0\\fs24\n"
                      "{\\b\\fs32 ")
           + RtfText(title) + QByteArray("}\\par\n\\par\n") + RtfText(body) + QByteArray("\\par\n}\n");
}

// Each line feed in the body becomes one \par, so a double one leaves an empty paragraph between
// the blocks of the letter.
QByteArray GermanLetter()
{
    return RtfDocument(QStringLiteral("Reisebericht Kapstadt"),
                       QStringLiteral("Liebe Freunde,\n\n"
                                      "die Reise an das Kap der Guten Hoffnung war wunderbar. Am ersten Tag "
                                      "sind wir auf den Tafelberg gestiegen, am zweiten zum Leuchtturm am "
                                      "Cape Point gefahren. Die Fotos liegen in der Kategorie Südafrika, die "
                                      "Kosten stehen in der Tabelle.\n\n"
                                      "Herzliche Grüße"));
}

QByteArray EnglishLetter()
{
    return RtfDocument(QStringLiteral("Travel report Cape Town"),
                       QStringLiteral("Dear friends,\n\n"
                                      "our trip to the Cape of Good Hope was wonderful. On the first day we "
                                      "climbed Table Mountain, on the second we drove to the lighthouse at "
                                      "Cape Point. The photos are in the category South Africa, the costs "
                                      "are in the spreadsheet.\n\n"
                                      "Best wishes"));
}

// One line of a cost table; amounts are whole numbers, so the total needs no rounding.
struct TSheetRow {
    QString Item;
    int Amount;
};

QString HtmlEscaped(const QString& s) { return s.toHtmlEscaped(); }

// Texts are escaped here, so callers pass them plain. The total is summed from the rows instead of
// being passed in, which keeps it right when a row is added or changed. With no rows the table has
// its headers and a total of 0.
QByteArray Worksheet(const QString& lang, const QString& title, const QString& itemHeader,
                     const QString& amountHeader, const QString& totalLabel, const QList<TSheetRow>& rows)
{
    // Both values go into one arg() call, which replaces the markers in a single pass, so a
    // percent marker inside the title would stay as it is.
    QString html = QStringLiteral("<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                                  "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
                                  "xmlns=\"http://www.w3.org/TR/REC-html40\" lang=\"%1\">\n"
                                  "<head>\n<meta charset=\"utf-8\">\n"
                                  "<meta name=\"ProgId\" content=\"Excel.Sheet\">\n"
                                  "<title>%2</title>\n</head>\n<body>\n<table border=\"1\">\n")
                       .arg(lang, HtmlEscaped(title));
    html += QStringLiteral("<tr><th colspan=\"2\">%1</th></tr>\n").arg(HtmlEscaped(title));
    html += QStringLiteral("<tr><th>%1</th><th>%2</th></tr>\n").arg(HtmlEscaped(itemHeader), HtmlEscaped(amountHeader));
    int total = 0;
    for (const TSheetRow& r : rows) {
        // These arg() calls are chained, and the second also searches the text inserted by the
        // first, so an item must not contain markers such as %1. The x:num attribute marks the
        // cell as a number for the spreadsheet program.
        html += QStringLiteral("<tr><td>%1</td><td x:num>%2</td></tr>\n").arg(HtmlEscaped(r.Item)).arg(r.Amount);
        total += r.Amount;
    }
    // The label is inserted before the number in a chain as well, so it too must be free of
    // percent markers.
    html += QStringLiteral("<tr><td><b>%1</b></td><td x:num><b>%2</b></td></tr>\n").arg(HtmlEscaped(totalLabel)).arg(total);
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    return html.toUtf8();
}

// The rows add up as 980 + 630 + 245 + 22 + 18 = 1895. The English sheet holds the same amounts in
// the same order, so a change here belongs there too.
QByteArray GermanSheet()
{
    return Worksheet(QStringLiteral("de"), QStringLiteral("Reisekosten Südafrika (Euro)"), QStringLiteral("Posten"),
                     QStringLiteral("Betrag"), QStringLiteral("Summe"),
                     {{QStringLiteral("Flug"), 980},
                      {QStringLiteral("Hotel, 7 Nächte"), 630},
                      {QStringLiteral("Mietwagen"), 245},
                      {QStringLiteral("Seilbahn Tafelberg"), 22},
                      {QStringLiteral("Eintritt Kap-Halbinsel"), 18}});
}

QByteArray EnglishSheet()
{
    return Worksheet(QStringLiteral("en"), QStringLiteral("Travel costs South Africa (Euro)"), QStringLiteral("Item"),
                     QStringLiteral("Amount"), QStringLiteral("Total"),
                     {{QStringLiteral("Flight"), 980},
                      {QStringLiteral("Hotel, 7 nights"), 630},
                      {QStringLiteral("Rental car"), 245},
                      {QStringLiteral("Table Mountain cableway"), 22},
                      {QStringLiteral("Cape peninsula entrance"), 18}});
}

// The search words named at the end, "kap" and "tabelle", are phrases given to documents in
// DemoDocuments(); renaming them there would make this advice find nothing by phrase.
QByteArray GermanDescription()
{
    return QStringLiteral("Kartovia Demo-Datenbank\n"
                          "\n"
                          "Diese Datenbank zeigt, wie Kartovia Dokumente ordnet. Die Fotos einer Reise, zwei "
                          "Tabellen, zwei Briefe, ein Musikstück und diese Beschreibung sind in Kategorien "
                          "abgelegt. Manche Dokumente stehen in mehreren Kategorien, ohne dass ihre Dateien "
                          "doppelt vorhanden sind.\n"
                          "\n"
                          "Klicken Sie links auf eine Kategorie, um ihre Dokumente zu sehen, oder suchen Sie "
                          "nach einem Suchbegriff wie \"kap\" oder \"tabelle\".\n")
        .toUtf8();
}

// "cape" and "spreadsheet" likewise have to remain phrases in DemoDocuments().
QByteArray EnglishDescription()
{
    return QStringLiteral("Kartovia demo database\n"
                          "\n"
                          "This database shows how Kartovia files documents. The photos of a journey, two "
                          "spreadsheets, two letters, a song and this description are filed in categories. "
                          "Some documents are in several categories without their files being there twice.\n"
                          "\n"
                          "Click a category on the left to see its documents, or search for a phrase such as "
                          "\"cape\" or \"spreadsheet\".\n")
        .toUtf8();
}

} // namespace

// The comparisons are exact, including case and spaces, so a name changed here must also be
// changed in DemoDocuments().
QByteArray DemoDocument(const QString& fileName)
{
    if (fileName == QLatin1String("Was ist der Kartovia.htm"))
        return AboutPage();
    if (fileName == QLatin1String("deutsch.xls"))
        return GermanSheet();
    if (fileName == QLatin1String("english.xls"))
        return EnglishSheet();
    if (fileName == QLatin1String("deutsch.doc"))
        return GermanLetter();
    if (fileName == QLatin1String("english.doc"))
        return EnglishLetter();
    if (fileName == QLatin1String("Demo Beschreibung.txt"))
        return GermanDescription();
    if (fileName == QLatin1String("Demo Description.txt"))
        return EnglishDescription();
    // The demo's pictures and its music file also end here, so an empty result does not mean that
    // the name is unknown to the demo.
    return {};
}

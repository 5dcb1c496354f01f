/*
 * Keeps a language script in memory as a list of lines and serves texts from it, either as whole
 * sections or written straight into the message table. The script is loaded on first use, from a
 * file beside the program or from the built-in resource, and its first line doubles as the list of
 * available languages. LoadMessages joins the parts: it collects one section, then overwrites the
 * strings MessageTable points to, so Optionen.Language has to be set before it runs.
 */
#include "common/LangScript.h"

#include "common/MultiLanguage.h"

#include "common/Messages.h"
#include "common/QtTranslations.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "common/TextDecoding.h"

#include <QFile>

#include <memory>
#include <stdexcept>

QString AvailableLanguages = QStringLiteral("ENG");

namespace {

// The loaded script; absent until the first GetSectionLines or LoadLangScript.
std::unique_ptr<QStringList> LangScript;

const QString BuiltInScript = QStringLiteral(":/Lang.txt");

// Lines end at CR LF, a lone CR or a lone LF; a final line break opens no further line.
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // Skips the LF of a CR LF pair; without this "a\r\nb" would give "a", "" and "b" instead
        // of two lines.
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// An unreadable file reads as no lines, so the built-in copy takes over.
QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return SplitLines(DecodeText(file.readAll()));
}


} // namespace

void LoadLangScript()
{
    LangScript = std::make_unique<QStringList>();
    const QString ownFile = AppDir + QLatin1String(LangFileName);
    if (QFile::exists(ownFile))
        *LangScript = ReadLines(ownFile);
    // Fewer than 3 lines, as from a missing, unreadable or nearly empty file, count as no script,
    // and the built-in copy replaces them entirely.
    if (LangScript->size() < 3) {
        QFile builtIn(BuiltInScript);
        if (!builtIn.open(QIODevice::ReadOnly)) {
            // With the empty list dropped, the next GetSectionLines tries to load again instead of
            // searching a script without lines.
            LangScript.reset();
            // Like a missing resource: not a user error, so no message-table text.
            throw std::runtime_error("built-in language script not readable: "
                                     + builtIn.errorString().toStdString());
        }
        *LangScript = SplitLines(DecodeText(builtIn.readAll()));
    }
    AvailableLanguages = LangScript->isEmpty() ? QString() : LangScript->first();
}

void GetSectionLines(const QString& header, QStringList& lines)
{
    if (!LangScript)
        LoadLangScript();
    const QStringList& script = *LangScript;
    qsizetype i = 0;
    while (i < script.size() && script.at(i).compare(header, Qt::CaseInsensitive) != 0)
        ++i;
    // An unknown section adds nothing, so LoadMessages then leaves the texts as they stand, be it
    // the German defaults or the language loaded before.
    if (i == script.size())
        return;
    for (++i; i < script.size() && !script.at(i).startsWith(u'['); ++i)
        lines.append(script.at(i));
}

void SetMessageText(QString& text, const QString& key, const QStringList& lines)
{
    for (const QString& line : lines) {
        // The whole text before the first "=" has to match, so key "Message1" does not pick up
        // "Message10=...", and a value may itself contain "=".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || QStringView(line).left(eq).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        const QString value = TrimControls(line.mid(eq + 1));
        if (!value.isEmpty())
            text = value;
        return;
    }
}

void LoadMessages()
{
    QStringList lines;
    GetSectionLines(QStringLiteral("[Main-") + Optionen.Language + u']', lines);
    for (const TMessageEntry& entry : MessageTable)
        SetMessageText(*entry.Text, QLatin1String(entry.Key), lines);
    // The New-menu texts (Message40..Message43) are handed to the New menu by its own unit.
    UseQtTranslations(Optionen.Language);
}

bool IsLanguageAvailable(const QString& code)
{
    // An empty code is no language, though every text "contains" it.
    return !code.isEmpty() && AvailableLanguages.contains(code);
}

void MonthName(int month, QString& name)
{
    // Pointers instead of copies, so names replaced by LoadMessages show up here: month 3 reads
    // months[2], which is the present text of Monat3.
    static QString* const months[12] = {&Monat1, &Monat2, &Monat3, &Monat4, &Monat5, &Monat6,
                                        &Monat7, &Monat8, &Monat9, &Monat10, &Monat11, &Monat12};
    if (month >= 1 && month <= 12)
        name = *months[month - 1];
}

QString LanguageCodeOf(QLocale::Language language)
{
    switch (language) {
    case QLocale::Danish: return QStringLiteral("DAN");
    case QLocale::German: return QStringLiteral("DEU");
    case QLocale::Spanish: return QStringLiteral("ESP");
    case QLocale::Finnish: return QStringLiteral("FIN");
    case QLocale::French: return QStringLiteral("FRA");
    case QLocale::Italian: return QStringLiteral("ITL");
    case QLocale::Dutch: return QStringLiteral("NED");
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk: return QStringLiteral("NOR");
    case QLocale::Portuguese: return QStringLiteral("POR");
    case QLocale::Swedish: return QStringLiteral("SWE");
    default: return QStringLiteral("ENG");
    }
}

void DefaultLanguageCode()
{
    DefaultLanguage = LanguageCodeOf(QLocale::system().language());
}

void FreeLangScript()
{
    // AvailableLanguages keeps its value, so IsLanguageAvailable still answers after this.
    LangScript.reset();
}

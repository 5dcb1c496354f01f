#include "database/SearchTranslation.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString kHead = QStringLiteral("SELECT T1.*, T2.Dir_Name FROM File T1, Dir T2 WHERE ");
const QString kJoin = QStringLiteral("T1.File_Dir_ID = T2.Dir_ID");
const QString kInCategories = QStringLiteral("File_ID IN (SELECT EFC_File_ID FROM Ent_File_Cross WHERE EFC_Ent_ID in ");

// "(4, 9)" for the own categories of the groups in order, duplicates kept; empty when none.
QString OwnCategoryList(const QList<TEntryInfos>& groups, int32_t serverID)
{
    QStringList ids;
    for (const TEntryInfos& group : groups) {
        for (const TEntryInfo& entry : group) {
            if (IsOwnCategory(entry, serverID))
                ids << QString::number(entry.EntID);
        }
    }
    return ids.isEmpty() ? QString() : QLatin1Char('(') + ids.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// One " (column like ? ESCAPE '\') " per word, joined by " OR "; each word's pattern is appended
// to values in the same order as its placeholder.
QString WordClause(const QString& column, const QStringList& words, QVariantList& values)
{
    QStringList parts;
    parts.reserve(words.size());
    for (const QString& word : words) {
        parts << QStringLiteral(" (") + column + QStringLiteral(" like ? ESCAPE '\\') ");
        values << QVariant(QLatin1Char('%') + EscapeLikeText(word.toLower()) + QLatin1Char('%'));
    }
    return parts.join(QStringLiteral(" OR "));
}

} // namespace

QString EscapeLikeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QChar(LikeEscapeChar))
            out += QChar(LikeEscapeChar);
        out += c;
    }
    return out;
}

bool IsOwnCategory(const TEntryInfo& entry, int32_t serverID)
{
    return entry.ServerID == serverID && entry.Kind == 2;
}

TSqlStatement BuildSearchStatement(const TDBSuchAuftrag& request, int32_t serverID)
{
    const QString wholeList = OwnCategoryList(request.EntryGroups, serverID);
    const bool hasOwn = !wholeList.isEmpty();

    // Category part.
    QString categories;
    if (hasOwn) {
        if (request.OrMode) {
            categories = kHead + kJoin + QStringLiteral(" AND ") + kInCategories + wholeList + QLatin1Char(')');
        } else {
            categories = kHead + QLatin1Char('(') + kJoin + QStringLiteral(") ");
            for (const TEntryInfos& group : request.EntryGroups) {
                const QString groupList = OwnCategoryList({group}, serverID);
                // A group without a category here cannot be satisfied by any document here.
                if (groupList.isEmpty())
                    return {};
                categories += QStringLiteral("AND (") + kInCategories + groupList + QStringLiteral(")) ");
            }
        }
    }

    // Phrase part. A subtree search (kind 1) covers only the database of its subtree.
    // A request without words has no phrase part, whatever its flag says.
    const bool withPhrases = request.PhraseSearch && !request.Words.isEmpty() &&
                             !(request.SearchKind == 1 && !hasOwn);
    TSqlStatement statement;
    statement.Sql = categories;
    if (withPhrases) {
        const QString names = WordClause(QStringLiteral("File_Name"), request.Words, statement.Values);
        const QString descriptions = WordClause(QStringLiteral("File_Description"), request.Words, statement.Values);
        const QString phrases = WordClause(QStringLiteral("SP_SearchPhrase"), request.Words, statement.Values);
        statement.Sql += (hasOwn ? QStringLiteral(" AND ") : kHead + kJoin + QStringLiteral(" AND ")) +
                         QLatin1Char('(') + names + QStringLiteral(" OR ") + descriptions +
                         QStringLiteral(" OR (File_ID IN (SELECT SFC_File_ID FROM SP_File_Cross WHERE SFC_SP_ID IN "
                                        "(SELECT SP_ID FROM SearchPhrase WHERE ") +
                         phrases + QStringLiteral("))) )");
    }
    return statement;
}

void CheckSearchSize(const TDBSuchAuftrag& request)
{
    if (request.SearchKind > 1)
        return;
    const qsizetype words = request.PhraseSearch ? request.Words.size() : 0;
    const qsizetype groups = request.OrMode ? 0 : request.EntryGroups.size();
    // Three values per word: file name, description and phrase.
    const qsizetype maxWords = MaxSearchValues / 3;
    if (words > maxWords)
        throw EFehler(QStringLiteral("Die Suche enthält %1 Suchwörter; höchstens %2 Wörter lassen sich auf einmal "
                                     "suchen (die Datenbank nimmt höchstens %3 Werte in einer Abfrage an).")
                          .arg(QString::number(words), QString::number(maxWords), QString::number(MaxSearchValues)));
    // Levels of the tree as SQLite counts them for this statement: one per AND group and two
    // per word on the document's columns, four per word through the nested phrase look-up,
    // plus the few of the statement's frame.
    constexpr qsizetype kFrame = 10;
    if (std::max(4 * words, groups + 2 * words) + kFrame > MaxSearchDepth)
        throw EFehler(QStringLiteral("Die Suche ist zu umfangreich: %1 Kategoriegruppen und %2 Suchwörter ergeben "
                                     "eine Abfrage mit mehr als %3 Ebenen, der Grenze der Datenbank. Suchen Sie mit "
                                     "weniger Gruppen oder Wörtern.")
                          .arg(QString::number(groups), QString::number(words), QString::number(MaxSearchDepth)));
}

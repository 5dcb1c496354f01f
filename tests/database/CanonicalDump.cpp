/*
 * Turns the contents of a database into sorted text lines without row ids, so that two databases
 * numbered differently can be compared. Categories, documents and phrases are first read into maps
 * from id to text. The link tables come after the maps they need, because their ids are resolved
 * through them. The first letter tells the kind of line: C category, D document, A assignment, P
 * phrase, S link between document and phrase.
 */
#include "CanonicalDump.h"

#include "database/engine/Statement.h"

#include <QHash>

#include <algorithm>

namespace kvdbtest {

namespace {

struct TRow {
    int32_t Parent = 0;
    QString Caption;
    QString DateCode;
};

// The captions from the top down; a cycle or a missing parent ends the walk with a marker.
QString PathOf(const QHash<int32_t, TRow>& rows, int32_t id)
{
    QStringList parts;
    // A parent of 0 ends the path normally. The depth limit stops a cycle, which would otherwise
    // never reach 0.
    for (int depth = 0; id != 0; ++depth) {
        const auto it = rows.constFind(id);
        if (it == rows.constEnd() || depth > 1000) {
            parts.prepend(QStringLiteral("?"));
            break;
        }
        parts.prepend(it->Caption);
        id = it->Parent;
    }
    return parts.join(QLatin1Char('/'));
}

} // namespace

QStringList CanonicalDump(kv::db::Connection& db, const TDumpOptions& options)
{
    QHash<int32_t, TRow> rows;
    {
        kv::db::Statement st(db, QStringLiteral("SELECT Ent_ID, Ent_ParentID, Ent_Description, Ent_DateCode FROM Entries"));
        while (st.step())
            rows.insert(st.intValue(0), {st.intValue(1), st.textValue(2), st.textValue(3)});
    }
    // Category id -> the path shown, or absent when outside the dump.
    QHash<int32_t, QString> shown;
    // The slash keeps a sibling apart: under A, the path A/B is shown as B, while AB/C and A
    // itself are left out.
    const QString prefix = options.Under.isEmpty() ? QString() : options.Under + QLatin1Char('/');
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it) {
        QString path = PathOf(rows, it.key());
        // Categories with a date code are kept with their full path wherever they stand, even when
        // the dump is limited.
        if (!it->DateCode.isEmpty())
            path += QStringLiteral(" [%1]").arg(it->DateCode);
        else if (!prefix.isEmpty()) {
            if (!path.startsWith(prefix))
                continue;
            path = path.mid(prefix.size());
        }
        shown.insert(it.key(), path);
    }

    QStringList out;
    for (const QString& path : std::as_const(shown))
        out << QStringLiteral("C ") + path;

    QHash<int32_t, QString> docs;
    {
        // The inner join drops a file whose folder row is missing. Its links then show a question
        // mark.
        kv::db::Statement st(db, QStringLiteral("SELECT File_ID, Dir_Name || File_Name, File_Description "
                                                "FROM File INNER JOIN Dir ON Dir_ID = File_Dir_ID"));
        while (st.step())
            docs.insert(st.intValue(0), options.DocumentsByPath ? st.textValue(1) : st.textValue(2));
    }
    for (const QString& key : std::as_const(docs))
        out << QStringLiteral("D ") + key;
    {
        kv::db::Statement st(db, QStringLiteral("SELECT EFC_File_ID, EFC_Ent_ID FROM Ent_File_Cross"));
        while (st.step()) {
            const auto cat = shown.constFind(st.intValue(1));
            // An assignment to a category outside the dump is left out without a trace.
            if (cat != shown.constEnd())
                out << QStringLiteral("A %1 -> %2").arg(docs.value(st.intValue(0), QStringLiteral("?")), *cat);
        }
    }
    QHash<int32_t, QString> phrases;
    {
        kv::db::Statement st(db, QStringLiteral("SELECT SP_ID, SP_SearchPhrase FROM SearchPhrase"));
        while (st.step())
            phrases.insert(st.intValue(0), st.textValue(1));
    }
    for (const QString& p : std::as_const(phrases))
        out << QStringLiteral("P ") + p;
    {
        kv::db::Statement st(db, QStringLiteral("SELECT SFC_File_ID, SFC_SP_ID FROM SP_File_Cross"));
        while (st.step())
            out << QStringLiteral("S %1 -> %2").arg(docs.value(st.intValue(0), QStringLiteral("?")),
                                                     phrases.value(st.intValue(1), QStringLiteral("?")));
    }
    // QHash has no fixed order, so only sorting makes two dumps comparable. Equal lines are kept,
    // so duplicates still show.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace kvdbtest

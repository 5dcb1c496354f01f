// The import of an export database: its categories, documents, search phrases and both
// kinds of assignment join this database, below a chosen category or at the top level, in
// one transaction. The documents are catalogued where they lie, beside the export database.
#include "database/KRTDM_ACCESS.h"

#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "database/ExportNames.h"
#include "database/engine/SqliteError.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <sqlcipher/sqlite3.h>

#include <map>
#include <memory>
#include <vector>

namespace {

void CheckAbort(TProgress& abort)
{
    abort.Pump();
    if (abort.Cancelled())
        throw EAbbruch(Message15);
}

bool AllDigits(const QString& s)
{
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// "datep", a year "yyyy", a month "yyyymm" or a day "yyyymmdd" of the calendar. Anything
// else is no date code, and its category is imported as an ordinary one.
bool IsValidDateCode(const QString& code)
{
    if (code == QLatin1String("datep"))
        return true;
    if ((code.size() != 4 && code.size() != 6 && code.size() != 8) || !AllDigits(code))
        return false;
    const int year = code.left(4).toInt();
    if (year < 1)
        return false;
    if (code.size() == 4)
        return true;
    const int month = code.mid(4, 2).toInt();
    if (code.size() == 6)
        return month >= 1 && month <= 12;
    return QDate(year, month, code.mid(6, 2).toInt()).isValid();
}

// A row the target refuses by its keys: the pair exists already, or an id is unknown.
bool IsRefusedRow(const kv::db::SqliteError& e) { return e.primaryCode() == SQLITE_CONSTRAINT; }

// Id of the source database -> id in the target; 0 when not mapped.
using TIDMap = QHash<int32_t, int32_t>;

int32_t MapImportID(const TIDMap& map, int32_t oldID) { return map.value(oldID, 0); }

struct TSourceEntry {
    int32_t ID = 0;
    int32_t ParentID = 0;
    QString Description;
    QString DateCode;
};

// The order in which the categories are added: every category after its parent, siblings in
// stored order. Date categories need no parent (they go to the date tree), so they start a
// branch of their own. Rows of a cycle are reached from none of these; the first of them in
// stored order then starts a branch below the target, and so on until every row is placed.
std::vector<qsizetype> ParentsFirst(const QList<TSourceEntry>& rows, const std::vector<bool>& isDate)
{
    QHash<int32_t, qsizetype> byID;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).ID != 0 && !byID.contains(rows.at(i).ID))
            byID.insert(rows.at(i).ID, i);
    }
    QHash<int32_t, std::vector<qsizetype>> children;
    std::vector<qsizetype> starts;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TSourceEntry& r = rows.at(i);
        if (isDate[static_cast<size_t>(i)] || r.ParentID == 0 || !byID.contains(r.ParentID) || r.ParentID == r.ID)
            starts.push_back(i);
        else
            children[r.ParentID].push_back(i);
    }
    std::vector<qsizetype> order;
    order.reserve(static_cast<size_t>(rows.size()));
    std::vector<bool> placed(static_cast<size_t>(rows.size()), false);
    const auto placeBranch = [&](qsizetype start) {
        std::vector<qsizetype> stack{start};
        while (!stack.empty()) {
            const qsizetype i = stack.back();
            stack.pop_back();
            if (placed[static_cast<size_t>(i)])
                continue;
            placed[static_cast<size_t>(i)] = true;
            order.push_back(i);
            // Only the first row of an id has children: a repeated id maps once.
            if (byID.value(rows.at(i).ID, -1) != i)
                continue;
            const auto it = children.constFind(rows.at(i).ID);
            if (it == children.constEnd())
                continue;
            for (auto c = it->rbegin(); c != it->rend(); ++c)
                stack.push_back(*c);
        }
    };
    for (const qsizetype s : starts)
        placeBranch(s);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!placed[static_cast<size_t>(i)])
            placeBranch(i);
    }
    return order;
}

// The writes into the target database, by plain statements on its connection.
class TImportTarget {
public:
    explicit TImportTarget(kv::db::Connection& db) : m_db(db) {}

    // The category with that date code, made with its missing ancestors (root, year, month).
    int32_t FindOrCreateDateEntry(const QString& code)
    {
        const auto cached = m_dateEntries.constFind(code);
        if (cached != m_dateEntries.constEnd())
            return *cached;
        int32_t id = 0;
        {
            kv::db::Statement& find = Cached(QStringLiteral("SELECT Ent_ID FROM Entries WHERE Ent_DateCode = ?"));
            find.bindText(1, code);
            if (find.step()) {
                id = find.intValue(0);
                find.reset();
            }
        }
        if (id == 0) {
            int32_t parent = 0;
            if (code.size() == 4)
                parent = FindOrCreateDateEntry(QStringLiteral("datep"));
            else if (code.size() == 6 || code.size() == 8)
                parent = FindOrCreateDateEntry(code.left(code.size() - 2));
            id = AddEntry(parent, code, code);
        }
        m_dateEntries.insert(code, id);
        return id;
    }

    int32_t AddEntry(int32_t parent, const QString& description, const QString& dateCode)
    {
        CheckTextLength(description, MaxTextLength, QStringLiteral("Ent_Description"));
        kv::db::Statement& insert = Cached(QStringLiteral("INSERT INTO Entries (Ent_Description, Ent_ParentID, "
                                                      "Ent_DateCode) VALUES (?, ?, ?)"));
        insert.bindText(1, description);
        if (parent != 0)
            insert.bindInt(2, parent);
        else
            insert.bindNull(2);
        if (dateCode.isEmpty())
            insert.bindNull(3);
        else
            insert.bindText(3, dateCode);
        insert.execute();
        return static_cast<int32_t>(m_db.lastInsertRowId());
    }

    // The document at folder + name: its row when stored; else a new row, filed under the
    // day category of the file's creation date. Second element: whether it is new.
    std::pair<int32_t, bool> StoreFile(const QString& folder, const QString& name, const QString& description)
    {
        const int32_t dirID = FindOrCreateDir(folder);
        {
            kv::db::Statement& find = Cached(QStringLiteral("SELECT File_ID FROM File WHERE File_Dir_ID = ? AND File_Name = ?"));
            find.bindInt(1, dirID);
            find.bindText(2, name);
            if (find.step()) {
                const int32_t id = find.intValue(0);
                find.reset();
                return {id, false};
            }
        }
        const QString desc = description.isEmpty() ? RemoveExt(name) : description;
        CheckTextLength(desc, MaxTextLength, QStringLiteral("File_Description"));
        kv::db::Statement& insert = Cached(QStringLiteral("INSERT INTO File (File_Name, File_Dir_ID, File_Description) "
                                                      "VALUES (?, ?, ?)"));
        insert.bindText(1, name);
        insert.bindInt(2, dirID);
        insert.bindText(3, desc);
        insert.execute();
        const auto id = static_cast<int32_t>(m_db.lastInsertRowId());
        AssignDateCategory(folder + name, id);
        return {id, true};
    }

    // The phrase's row, added in its folded form when new; 0 when the target refuses it.
    int32_t AddSearchPhrase(const QString& phrase)
    {
        {
            kv::db::Statement& find = Cached(QStringLiteral("SELECT SP_ID FROM SearchPhrase WHERE SP_SearchPhrase = ?"));
            find.bindText(1, PhraseKey(phrase));
            if (find.step()) {
                const int32_t id = find.intValue(0);
                find.reset();
                return id;
            }
        }
        kv::db::Statement& insert = Cached(QStringLiteral("INSERT INTO SearchPhrase (SP_SearchPhrase) VALUES (?)"));
        insert.bindText(1, PhraseKey(phrase));
        try {
            insert.execute();
        } catch (const kv::db::SqliteError& e) {
            if (!IsRefusedRow(e))
                throw;
            return 0;
        }
        return static_cast<int32_t>(m_db.lastInsertRowId());
    }

    enum class TInsert { Added, Duplicate, Refused };

    // One assignment row; a duplicate or a refused row is answered, every other error raised.
    TInsert InsertPair(const QString& sql, int32_t a, int32_t b)
    {
        kv::db::Statement& insert = Cached(sql);
        insert.bindInt(1, a);
        insert.bindInt(2, b);
        try {
            insert.execute();
            return TInsert::Added;
        } catch (const kv::db::SqliteError& e) {
            if (e.isUniqueViolation())
                return TInsert::Duplicate;
            if (IsRefusedRow(e))
                return TInsert::Refused;
            throw;
        }
    }

private:
    // Statements prepared once per import; each is reset after its run, so none holds a lock.
    kv::db::Statement& Cached(const QString& sql)
    {
        auto& slot = m_statements[sql];
        if (!slot)
            slot = std::make_unique<kv::db::Statement>(m_db, sql);
        return *slot;
    }

    int32_t FindOrCreateDir(const QString& folder)
    {
        if (m_dirID != 0 && folder == m_dirName)
            return m_dirID;
        CheckTextLength(folder, MaxFolderPathLength, QStringLiteral("Dir_Name"));
        int32_t id = 0;
        {
            kv::db::Statement& find = Cached(QStringLiteral("SELECT Dir_ID FROM Dir WHERE Dir_Name = ?"));
            find.bindText(1, folder);
            if (find.step()) {
                id = find.intValue(0);
                find.reset();
            }
        }
        if (id == 0) {
            kv::db::Statement& insert = Cached(QStringLiteral("INSERT INTO Dir (Dir_Name) VALUES (?)"));
            insert.bindText(1, folder);
            insert.execute();
            id = static_cast<int32_t>(m_db.lastInsertRowId());
        }
        m_dirName = folder;
        m_dirID = id;
        return id;
    }

    void AssignDateCategory(const QString& path, int32_t fileID)
    {
        const QFileInfo fi(path);
        if (!fi.exists())
            return; // a missing file gets no date category
        QDateTime created = fi.birthTime();
        if (!created.isValid())
            created = fi.lastModified();
        if (!created.isValid())
            return;
        const int32_t day = FindOrCreateDateEntry(created.date().toString(QStringLiteral("yyyyMMdd")));
        InsertPair(QStringLiteral("INSERT INTO Ent_File_Cross (EFC_Ent_ID, EFC_File_ID) VALUES (?, ?)"), day, fileID);
    }

    kv::db::Connection& m_db;
    std::map<QString, std::unique_ptr<kv::db::Statement>> m_statements;
    QHash<QString, int32_t> m_dateEntries;
    QString m_dirName;
    int32_t m_dirID = 0;
};

QString FolderOf(const QString& file)
{
    return PathJoin(QDir::cleanPath(QFileInfo(file).absolutePath()), QString());
}

} // namespace

QString ImportWarningSummary(const TImportResult& result, int maxLines)
{
    if (result.Warnings.isEmpty())
        return QString();
    QStringList lines = result.Warnings.mid(0, maxLines);
    if (result.Warnings.size() > maxLines)
        lines << QStringLiteral("... (+%1)").arg(result.Warnings.size() - maxLines);
    return lines.join(QLatin1Char('\n'));
}

TImportResult TKRTDaten_Access::ImportData(const QString& importDBFile, int32_t parentEntID,
                                           const TStatusText& statusLabel, TProgress& abort)
{
    const auto status = [&](const QString& text) {
        if (statusLabel)
            statusLabel(text);
    };
    // The export database is only read, and held so that nobody changes it meanwhile.
    kv::db::OpenOptions options;
    options.readOnly = true;
    options.exclusive = true;
    options.immutable = DriveType(importDBFile) == DRIVE_CDROM;
    kv::db::Connection source(importDBFile, m_password, options);
    const QString folder = FolderOf(importDBFile);

    TImportResult result;
    // A level of its own, also inside an outer transaction of the manager: a cancelled or
    // failed import takes back exactly what it added.
    kv::db::Transaction transaction(Db());
    TImportTarget target(Db());
    TIDMap entries;
    TIDMap files;
    TIDMap phrases;

    status(Message109);
    abort.Pump();
    {
        QList<TSourceEntry> rows;
        kv::db::Statement query(source, QStringLiteral("SELECT Ent_ID, Ent_Description, Ent_ParentID, Ent_DateCode "
                                                       "FROM Entries ORDER BY rowid"));
        while (query.step())
            rows.append({query.intValue(0), query.intValue(2), query.textValue(1), query.textValue(3)});
        std::vector<bool> isDate(static_cast<size_t>(rows.size()));
        for (qsizetype i = 0; i < rows.size(); ++i)
            isDate[static_cast<size_t>(i)] = IsValidDateCode(rows.at(i).DateCode);
        for (const qsizetype i : ParentsFirst(rows, isDate)) {
            const TSourceEntry& row = rows.at(i);
            int32_t newID = 0;
            if (isDate[static_cast<size_t>(i)]) {
                newID = target.FindOrCreateDateEntry(row.DateCode);
            } else {
                int32_t parent = MapImportID(entries, row.ParentID);
                if (parent == 0)
                    parent = parentEntID;
                newID = target.AddEntry(parent, row.Description, QString());
            }
            if (row.ID != 0 && !entries.contains(row.ID))
                entries.insert(row.ID, newID);
            ++result.Categories;
            CheckAbort(abort);
        }
    }

    status(Message108);
    abort.Pump();
    {
        kv::db::Statement query(source, QStringLiteral("SELECT File_ID, File_Name, File_Description FROM File ORDER BY rowid"));
        while (query.step()) {
            const int32_t oldID = query.intValue(0);
            const QString stored = query.textValue(1);
            const QString name = PlainFileName(stored);
            if (name.isEmpty()) {
                result.Warnings << QStringLiteral("File_ID: %1 \"%2\"").arg(QString::number(oldID), stored);
            } else {
                const auto [newID, isNew] = target.StoreFile(folder, name, query.textValue(2));
                Q_UNUSED(isNew);
                files.insert(oldID, newID);
                ++result.Documents;
            }
            CheckAbort(abort);
        }
    }

    {
        kv::db::Statement query(source, QStringLiteral("SELECT EFC_File_ID, EFC_Ent_ID FROM Ent_File_Cross ORDER BY rowid"));
        while (query.step()) {
            const int32_t oldFile = query.intValue(0);
            const int32_t oldEntry = query.intValue(1);
            const int32_t newFile = MapImportID(files, oldFile);
            const int32_t newEntry = MapImportID(entries, oldEntry);
            auto outcome = TImportTarget::TInsert::Refused;
            if (newFile != 0 && newEntry != 0)
                outcome = target.InsertPair(QStringLiteral("INSERT INTO Ent_File_Cross (EFC_File_ID, EFC_Ent_ID) "
                                                           "VALUES (?, ?)"),
                                            newFile, newEntry);
            if (outcome == TImportTarget::TInsert::Added)
                ++result.Assignments;
            else if (outcome == TImportTarget::TInsert::Duplicate)
                ++result.Duplicates;
            else
                result.Warnings << QStringLiteral("File_ID: %1, Ent_ID: %2 --- %3,  %4")
                                       .arg(QString::number(newFile), QString::number(newEntry), QString::number(oldFile), QString::number(oldEntry));
            CheckAbort(abort);
        }
    }

    status(Message110);
    abort.Pump();
    {
        kv::db::Statement query(source, QStringLiteral("SELECT SP_ID, SP_SearchPhrase FROM SearchPhrase ORDER BY rowid"));
        while (query.step()) {
            const int32_t oldID = query.intValue(0);
            const int32_t newID = target.AddSearchPhrase(query.textValue(1));
            if (newID != 0) {
                phrases.insert(oldID, newID);
                ++result.Phrases;
            } else {
                result.Warnings << QStringLiteral("SP_ID: %1 \"%2\"").arg(QString::number(oldID), query.textValue(1));
            }
            CheckAbort(abort);
        }
    }

    {
        kv::db::Statement query(source, QStringLiteral("SELECT SFC_File_ID, SFC_SP_ID FROM SP_File_Cross ORDER BY rowid"));
        while (query.step()) {
            const int32_t oldFile = query.intValue(0);
            const int32_t oldPhrase = query.intValue(1);
            const int32_t newFile = MapImportID(files, oldFile);
            const int32_t newPhrase = MapImportID(phrases, oldPhrase);
            auto outcome = TImportTarget::TInsert::Refused;
            if (newFile != 0 && newPhrase != 0)
                outcome = target.InsertPair(QStringLiteral("INSERT INTO SP_File_Cross (SFC_File_ID, SFC_SP_ID) "
                                                           "VALUES (?, ?)"),
                                            newFile, newPhrase);
            if (outcome == TImportTarget::TInsert::Added)
                ++result.PhraseAssignments;
            else if (outcome == TImportTarget::TInsert::Duplicate)
                ++result.Duplicates;
            else
                result.Warnings << QStringLiteral("File_ID: %1, SP_ID: %2 --- %3,  %4")
                                       .arg(QString::number(newFile), QString::number(newPhrase), QString::number(oldFile), QString::number(oldPhrase));
            CheckAbort(abort);
        }
    }

    transaction.commit();
    return result;
}

// The export: a folder that stands on its own, with a portable database of the marked
// categories and the listed documents, a flat copy of every document beside it and, when
// asked, a copy of the program with its autorun, reference and logo files.
#include "database/KRTDM_ACCESS.h"

#include "common/KvUTIL.h"
#include "common/Messages.h"
#include "common/StartupGlobals.h"
#include "database/ExportNames.h"
#include "database/FileByteCopy.h"
#include "database/IDBatches.h"
#include "database/engine/SqliteError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <sqlcipher/sqlite3.h>

#include <vector>

namespace {

// The export database's tables in the order of the normal schema; like it, they name no
// collation of the program, so any SQLCipher client can read and check the export. The four
// key columns are plain integers (not rowid aliases), so rows keep the ids of the source
// database and the table's stored order stays the order in which the export wrote them.
const char* const kExportSchema[] = {
    "CREATE TABLE Dir (Dir_ID INT NOT NULL CONSTRAINT PrimaryKey PRIMARY KEY, "
    "Dir_Name TEXT CHECK (length(Dir_Name) <= 4096))",
    "CREATE UNIQUE INDEX Ind_Dir_Name ON Dir (Dir_Name)",
    "CREATE TABLE File (File_ID INT NOT NULL CONSTRAINT PrimaryKey PRIMARY KEY, "
    "File_Name TEXT CHECK (length(File_Name) <= 255), "
    "File_Dir_ID INTEGER NOT NULL CONSTRAINT FK1 REFERENCES Dir (Dir_ID) ON UPDATE CASCADE ON DELETE CASCADE, "
    "File_Description TEXT CHECK (length(File_Description) <= 255))",
    "CREATE UNIQUE INDEX Ind_File_Dir_Name ON File (File_Dir_ID, File_Name)",
    "CREATE TABLE Entries (Ent_ID INT NOT NULL CONSTRAINT PrimaryKey PRIMARY KEY, "
    "Ent_Description TEXT CHECK (length(Ent_Description) <= 255), "
    "Ent_ParentID INTEGER CONSTRAINT FK6 REFERENCES Entries (Ent_ID) ON UPDATE CASCADE ON DELETE CASCADE, "
    "Ent_DateCode TEXT CHECK (length(Ent_DateCode) <= 8))",
    "CREATE INDEX Ind_Ent_ParentID ON Entries (Ent_ParentID)",
    "CREATE UNIQUE INDEX Ind_Ent_DateCode ON Entries (Ent_DateCode)",
    nullptr, // SearchPhrase: ExportPhraseTable()
    "CREATE UNIQUE INDEX Ind_SP_SearchPhrase ON SearchPhrase (SP_SearchPhrase)",
    "CREATE TABLE Ent_File_Cross ("
    "EFC_File_ID INTEGER NOT NULL CONSTRAINT FK2 REFERENCES File (File_ID) ON UPDATE CASCADE ON DELETE CASCADE, "
    "EFC_Ent_ID INTEGER NOT NULL CONSTRAINT FK3 REFERENCES Entries (Ent_ID) ON UPDATE CASCADE ON DELETE CASCADE, "
    "CONSTRAINT PrimaryKey PRIMARY KEY (EFC_File_ID, EFC_Ent_ID))",
    "CREATE INDEX Ind_EFC_File_ID ON Ent_File_Cross (EFC_File_ID)",
    "CREATE INDEX Ind_EFC_Ent_ID ON Ent_File_Cross (EFC_Ent_ID)",
    "CREATE TABLE SP_File_Cross ("
    "SFC_File_ID INTEGER NOT NULL CONSTRAINT FK4 REFERENCES File (File_ID) ON UPDATE CASCADE ON DELETE CASCADE, "
    "SFC_SP_ID INTEGER NOT NULL CONSTRAINT FK5 REFERENCES SearchPhrase (SP_ID) ON UPDATE CASCADE ON DELETE CASCADE, "
    "CONSTRAINT PrimaryKey PRIMARY KEY (SFC_File_ID, SFC_SP_ID))",
    "CREATE INDEX Ind_SFC_File_ID ON SP_File_Cross (SFC_File_ID)",
    "CREATE INDEX Ind_SFC_SP_ID ON SP_File_Cross (SFC_SP_ID)",
};

QString ExportPhraseTable()
{
    return QStringLiteral("CREATE TABLE SearchPhrase (SP_ID INT NOT NULL CONSTRAINT PrimaryKey PRIMARY KEY, "
                          "SP_SearchPhrase TEXT CHECK (length(SP_SearchPhrase) <= 255) ") +
           FoldedPhraseCheck() + QLatin1Char(')');
}

// The export database is new and nobody else's while the export writes it: it needs no use
// lock, and the export folder gets no lock file.
kv::db::OpenOptions PrivateToTheExport()
{
    kv::db::OpenOptions options;
    options.useLock = false;
    return options;
}

const QString kExportStatus = QStringLiteral("Exportiere Daten...");

// One exported document.
struct TExportFile {
    int32_t FileID = 0;
    QString PlainName;   // last component of the stored name
    QString Description;
    QString SourcePath;  // where the document lies, as the data module reads it
    QString FlatName;    // its name in the export folder
};

// The Delphi-style "%d" of a message-table text, filled in order.
QString FormatNumbers(QString text, std::initializer_list<qsizetype> values)
{
    for (const qsizetype v : values) {
        const qsizetype at = text.indexOf(QLatin1String("%d"));
        if (at < 0)
            break;
        text.replace(at, 2, QString::number(v));
    }
    return text;
}

QString OkLine(const QString& what) { return QStringLiteral("%1 - %2").arg(Message113, what); }
QString ErrorLine(const QString& error) { return QStringLiteral("%1 - (%2)").arg(Message112, error); }

// A row the export database refuses by its keys and checks (a duplicate, a missing parent):
// the one kind of failure that is skipped. A full disk or an I/O error passes up.
bool IsRefusedRow(const kv::db::SqliteError& e) { return e.primaryCode() == SQLITE_CONSTRAINT; }

void CheckAbort(TProgress& abort)
{
    if (abort.Cancelled())
        throw EAbbruch(Message15);
}

// A pump point on every tenth item, then the cancel test.
void Step(TProgress& abort, qsizetype counter)
{
    if (counter % 10 == 0)
        abort.Pump();
    CheckAbort(abort);
}

void BindIds(kv::db::Statement& st, const TIntArray& ids)
{
    for (qsizetype i = 0; i < ids.size(); ++i)
        st.bindInt(static_cast<int>(i + 1), ids.at(i));
}

// Inserts one row; false when the database refuses it by its constraints.
bool InsertTolerated(kv::db::Statement& st)
{
    try {
        st.execute();
        return true;
    } catch (const kv::db::SqliteError& e) {
        st.reset();
        if (!IsRefusedRow(e))
            throw;
        return false;
    }
}

// A small text file with CR LF line ends; a failure ends the export.
void WriteTextLines(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    QString error;
    if (!WriteNewFileBytes(path, bytes, error))
        throw EFehler(error);
}

} // namespace

QStringList TKRTDaten_Access::ExportSchemaStatements()
{
    QStringList statements{ProgramSchemaStatements().first()}; // the INI table
    for (const char* sql : kExportSchema)
        statements.append(QString::fromLatin1(sql));
    return statements;
}

void TKRTDaten_Access::CreateExportDatabase(const QString& fileName, const QString& description,
                                            const QString& password)
{
    const QString desc = description.isEmpty() ? QStringLiteral("Export-Database") : description;
    CreateDatabase(fileName, desc, QString(), true, password);
    try {
        kv::db::Connection c(fileName, password, PrivateToTheExport());
        kv::db::Transaction t(c);
        for (const char* sql : kExportSchema)
            c.execute(sql ? QString::fromLatin1(sql) : ExportPhraseTable());
        kv::db::Statement version(c, QStringLiteral("UPDATE INI SET DBVersion = ?"));
        version.bindInt(1, CurrentDBVersion);
        version.execute();
        t.commit();
    } catch (...) {
        // A half-made export database is no export database.
        QFile::remove(fileName);
        throw;
    }
}

void TKRTDaten_Access::ExportData(const QString& exportDBFile, const TExportEntries& categoryTree,
                                  const TExportDocuments& resultList, bool onlySelected,
                                  const TStatusText& statusLabel, bool withProgram, const QString& exportName,
                                  const QString& refEMail, const QString& logoFile, TProgress& abort,
                                  QStringList& protocol, bool& hadErrors, QStringList* createdFiles)
{
    // Every file the run makes is named, so that a caller cleaning up after a failed run
    // deletes only those.
    const auto made = [createdFiles](const QString& path) {
        if (createdFiles)
            createdFiles->append(path);
    };
    const auto status = [&](const QString& text) {
        if (statusLabel)
            statusLabel(text);
    };
    const QString folder = PathJoin(QFileInfo(exportDBFile).absolutePath(), QString());
    kv::db::Connection& source = Db();

    CreateExportDatabase(exportDBFile, exportName, m_password);
    made(exportDBFile);
    status(kExportStatus);
    abort.Pump();

    // The database part goes in one transaction: the export database is new and private to
    // this run, so nothing is lost by it, and each row no longer waits for its own sync.
    kv::db::Connection target(exportDBFile, m_password, PrivateToTheExport());
    kv::db::Transaction transaction(target);

    // Categories: the marked ones of this database in tree order, each below its nearest
    // marked ancestor (unmarked ancestors are skipped).
    QSet<int32_t> exportedEntries;
    {
        kv::db::Statement read(source, QStringLiteral("SELECT Ent_Description, Ent_DateCode FROM Entries WHERE Ent_ID = ?"));
        kv::db::Statement insert(target, QStringLiteral("INSERT INTO Entries (Ent_ID, Ent_Description, Ent_ParentID, "
                                                        "Ent_DateCode) VALUES (?, ?, ?, ?)"));
        struct TPathNode {
            int Level;
            int32_t ExportedID; // 0 when the node is not exported
        };
        std::vector<TPathNode> path;
        qsizetype counter = 0;
        for (const TExportEntry& node : categoryTree) {
            while (!path.empty() && path.back().Level >= node.Level)
                path.pop_back();
            int32_t parent = 0;
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                if (it->ExportedID != 0) {
                    parent = it->ExportedID;
                    break;
                }
            }
            int32_t exportedID = 0;
            const TEntryInfo& entry = node.Info;
            if (node.Marked && entry.Kind == 2 && entry.ServerID == ServerInfo.ServerID
                && !exportedEntries.contains(entry.EntID)) {
                read.bindInt(1, entry.EntID);
                if (read.step()) {
                    const QString description = read.textValue(0);
                    const QString dateCode = read.textValue(1);
                    read.reset();
                    insert.bindInt(1, entry.EntID);
                    insert.bindText(2, description);
                    if (parent != 0)
                        insert.bindInt(3, parent);
                    else
                        insert.bindNull(3);
                    if (dateCode.isEmpty())
                        insert.bindNull(4);
                    else
                        insert.bindText(4, dateCode);
                    insert.execute();
                    exportedEntries.insert(entry.EntID);
                    exportedID = entry.EntID;
                    Step(abort, counter++);
                }
                // A category deleted since the tree was read is left out; its children
                // then go below the next exported ancestor.
            }
            path.push_back({node.Level, exportedID});
        }
    }
    abort.Pump();
    CheckAbort(abort);

    {
        kv::db::Statement dir(target, QStringLiteral("INSERT INTO Dir (Dir_ID, Dir_Name) VALUES (1, ?)"));
        dir.bindText(1, QStringLiteral("Export"));
        dir.execute();
    }

    // Documents: those of this database in list order, each once.
    QList<TExportFile> files;
    {
        QSet<int32_t> seen;
        kv::db::Statement read(source, QStringLiteral("SELECT File_ID, File_Dir_ID, File_Name, File_Description, Dir_Name "
                                                      "FROM File INNER JOIN Dir ON Dir.Dir_ID = File.File_Dir_ID "
                                                      "WHERE File_ID = ?"));
        for (const TExportDocument& doc : resultList) {
            if (onlySelected && !doc.Selected)
                continue;
            if (doc.Info.ServerID != ServerInfo.ServerID || seen.contains(doc.Info.FileID))
                continue;
            seen.insert(doc.Info.FileID);
            read.bindInt(1, doc.Info.FileID);
            if (!read.step()) {
                hadErrors = true;
                protocol << ErrorLine(QStringLiteral("Das Dokument %1 ist nicht mehr in der Datenbank").arg(doc.Info.FileID));
                continue;
            }
            TExportFile file;
            file.FileID = doc.Info.FileID;
            const QString stored = read.textValue(2);
            file.PlainName = PlainFileName(stored);
            file.Description = read.textValue(3);
            file.SourcePath = ReadFileInfo(TStatementRow(read)).FullPath;
            read.reset();
            if (file.PlainName.isEmpty()) {
                hadErrors = true;
                protocol << ErrorLine(QStringLiteral("Der Dateiname \"%1\" ist ungültig").arg(stored));
                continue;
            }
            files.append(file);
        }
        QStringList names;
        names.reserve(files.size());
        for (const TExportFile& f : std::as_const(files))
            names << f.PlainName;
        const QStringList flat = MakeUniqueExportNames(names, QFileInfo(exportDBFile).fileName());
        for (qsizetype i = 0; i < files.size(); ++i)
            files[i].FlatName = flat.at(i);
    }

    {
        kv::db::Statement insert(target, QStringLiteral("INSERT INTO File (File_ID, File_Dir_ID, File_Name, "
                                                        "File_Description) VALUES (?, 1, ?, ?)"));
        QList<TExportFile> stored;
        stored.reserve(files.size());
        for (qsizetype i = 0; i < files.size(); ++i) {
            const TExportFile& f = files.at(i);
            insert.bindInt(1, f.FileID);
            insert.bindText(2, f.FlatName);
            insert.bindText(3, f.Description);
            if (InsertTolerated(insert)) {
                stored.append(f);
            } else {
                // Without its row the copy would be a stray file: the document is left out.
                hadErrors = true;
                protocol << ErrorLine(QStringLiteral("Das Dokument %1 kann nicht exportiert werden").arg(f.FlatName));
            }
            Step(abort, i);
        }
        files = stored;
    }
    abort.Pump();
    CheckAbort(abort);

    TIntArray ids;
    ids.reserve(files.size());
    for (const TExportFile& f : std::as_const(files))
        ids << f.FileID;

    // Category assignments to exported categories.
    {
        kv::db::Statement insert(target, QStringLiteral("INSERT INTO Ent_File_Cross (EFC_File_ID, EFC_Ent_ID) VALUES (?, ?)"));
        qsizetype position = 0;
        qsizetype batches = 0;
        for (TIntArray batch = NextIDList(ids, position); !batch.isEmpty(); batch = NextIDList(ids, position)) {
            kv::db::Statement query(source, QStringLiteral("SELECT EFC_File_ID, EFC_Ent_ID FROM Ent_File_Cross "
                                                           "WHERE EFC_File_ID IN ") + InListPlaceholders(batch.size()));
            BindIds(query, batch);
            while (query.step()) {
                if (!exportedEntries.contains(query.intValue(1)))
                    continue;
                insert.bindInt(1, query.intValue(0));
                insert.bindInt(2, query.intValue(1));
                InsertTolerated(insert);
            }
            Step(abort, ++batches);
        }
        abort.Pump();
        CheckAbort(abort);
    }

    // The phrases of the exported documents.
    {
        kv::db::Statement insert(target, QStringLiteral("INSERT INTO SearchPhrase (SP_ID, SP_SearchPhrase) VALUES (?, ?)"));
        qsizetype position = 0;
        qsizetype batches = 0;
        for (TIntArray batch = NextIDList(ids, position); !batch.isEmpty(); batch = NextIDList(ids, position)) {
            kv::db::Statement query(source, QStringLiteral("SELECT SP_ID, SP_SearchPhrase FROM SearchPhrase WHERE SP_ID IN "
                                                           "(SELECT SFC_SP_ID FROM SP_File_Cross WHERE SFC_File_ID IN ")
                                                + InListPlaceholders(batch.size()) + QLatin1Char(')'));
            BindIds(query, batch);
            while (query.step()) {
                insert.bindInt(1, query.intValue(0));
                // A source of an older version may hold a phrase not yet folded.
                insert.bindText(2, PhraseKey(query.textValue(1)));
                InsertTolerated(insert); // the same phrase came with an earlier batch
            }
            Step(abort, ++batches);
        }
        abort.Pump();
        CheckAbort(abort);
    }

    // Phrase assignments; here the pump and cancel points follow every row.
    {
        kv::db::Statement insert(target, QStringLiteral("INSERT INTO SP_File_Cross (SFC_File_ID, SFC_SP_ID) VALUES (?, ?)"));
        qsizetype position = 0;
        qsizetype rows = 0;
        for (TIntArray batch = NextIDList(ids, position); !batch.isEmpty(); batch = NextIDList(ids, position)) {
            kv::db::Statement query(source, QStringLiteral("SELECT SFC_File_ID, SFC_SP_ID FROM SP_File_Cross "
                                                           "WHERE SFC_File_ID IN ") + InListPlaceholders(batch.size()));
            BindIds(query, batch);
            while (query.step()) {
                insert.bindInt(1, query.intValue(0));
                insert.bindInt(2, query.intValue(1));
                InsertTolerated(insert);
                Step(abort, ++rows);
            }
        }
        abort.Pump();
        CheckAbort(abort);
    }
    transaction.commit();

    // The copies; a failed copy is recorded and the run goes on.
    for (qsizetype n = 0; n < files.size(); ++n) {
        const TExportFile& f = files.at(n);
        status(FormatNumbers(Message111, {n + 1, files.size()}));
        abort.Pump();
        const QString targetPath = folder + f.FlatName;
        QString error;
        if (CopyFileBytes(f.SourcePath, targetPath, error)) {
            made(targetPath);
            protocol << OkLine(targetPath);
        } else {
            hadErrors = true;
            protocol << ErrorLine(error);
        }
        CheckAbort(abort);
    }

    if (withProgram) {
        QString error;
        const QString programTarget = folder + QString::fromLatin1(ExeFileName);
        if (CopyFileBytes(ExeName, programTarget, error)) {
            made(programTarget);
            // The copy on the medium must start like the program it came from.
            QFile::setPermissions(programTarget, QFile::permissions(ExeName));
            protocol << OkLine(ExeName);
        } else {
            hadErrors = true;
            protocol << QStringLiteral("ERROR - (%1)").arg(error);
        }
        WriteTextLines(folder + QStringLiteral("autorun.inf"),
                       {QStringLiteral("[AutoRun]"), QStringLiteral("open=%1").arg(QString::fromLatin1(ExeFileName))});
        made(folder + QStringLiteral("autorun.inf"));
        protocol << OkLine(QStringLiteral("autorun.inf"));
        // A line break in the address would add lines of its own to the file.
        QString address = refEMail;
        address.removeIf([](QChar c) { return c.unicode() < 32 || c.unicode() == 127; });
        WriteTextLines(folder + QStringLiteral("Ref.txt"), {QStringLiteral("RefEMail=%1").arg(address)});
        made(folder + QStringLiteral("Ref.txt"));
        if (!logoFile.isEmpty() && QFileInfo(logoFile).isFile()) {
            const QString logoTarget = folder + QString::fromLatin1(LogoFileName);
            if (CopyFileBytes(logoFile, logoTarget, error)) {
                made(logoTarget);
                protocol << OkLine(logoTarget);
            } else {
                hadErrors = true;
                protocol << ErrorLine(error);
            }
        }
    }
}

/*
 * Walks folder trees and files what it finds in the databases, for three kinds of run. Each Run
 * checks its start folder, collects the paths to leave out, and opens a transaction in which
 * kv::WalkFolders calls a TVisitor lambda folder by folder. The lambda updates the labels, pumps
 * the progress object, tests for a cancel and stores the folder's files through the manager.
 * Cancels and errors travel as exceptions out of the lambda and the walk to InTransaction, which
 * rolls back and rethrows. The counters are plain members outside the transaction, so they
 * describe stored data only when Run returned normally.
 */
#include "dialogs/AssistantRuns.h"

#include "common/ExtensionFilter.h"
#include "common/Messages.h"
#include "common/PathServices.h"
#include "database/DBManager.h"
#include "platform/FolderWalk.h"

#include <QFileInfo>
#include <QSet>

namespace {

// The journals SQLite may keep beside a database file.
const char* const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

void Show(const std::function<void(const QString&)>& label, const QString& text)
{
    if (label)
        label(text);
}
void Show(const std::function<void(int)>& label, int value)
{
    if (label)
        label(value);
}

// Throwing is the way out of the nested loops and the walk; InTransaction needs the exception to
// know that it must roll back.
void TestCancel(const TProgress& progress)
{
    if (progress.Cancelled())
        throw EAbbruch(Message15);
}

// A database closed while the run lasts: its forwarders would do nothing, so the run would
// look complete without having stored anything.
void RequireOpen(const TDBManager& manager, int32_t serverID, const QString& dbFile)
{
    // Called again after pumping and before the commit, because a check made at the start says
    // nothing about a database closed since.
    if (!manager.GetDatabase(serverID))
        throw EFehler(FormatMessage(Message36, dbFile));
}

void RefuseStartFolder(const QString& folder)
{
    if (!IsWalkableStartFolder(folder))
        throw EFehler(Message140);
}

// Turns each problem into one line, for example "/data/x: reason".
void AddProblems(const QList<kv::WalkProblem>& problems, TRunProblems& out)
{
    for (const kv::WalkProblem& p : problems)
        out << QStringLiteral("%1: %2").arg(p.path, p.error);
}

// The one transaction of a database around a walk: rolled back when anything raised.
template <typename Fn>
void InTransaction(TDBManager& manager, int32_t serverID, Fn&& walk)
{
    // Outside the try, since a transaction that failed to begin must not be rolled back.
    manager.BeginTrans(serverID);
    try {
        walk();
        // Inside the try, so a commit that raises is rolled back too.
        manager.CommitTrans(serverID);
    } catch (...) {
        manager.RollbackTrans(serverID);
        throw;
    }
}

// The three runs build their records here with the same arguments, so a path gives the same kind
// of record whichever run meets it.
TFileInfo RecordOf(int32_t serverID, const QString& path)
{
    TFileInfo rec;
    FillFileInfo(serverID, -1, -1, path, QString(), nullptr, rec);
    return rec;
}

// A visitor over std::function, so each run keeps its steps beside its loop.
class TVisitor final : public kv::FolderVisitor {
public:
    explicit TVisitor(std::function<Answer(const kv::WalkFolder&)> fn) : m_fn(std::move(fn)) {}
    Answer visit(const kv::WalkFolder& folder) override { return m_fn(folder); }

private:
    std::function<Answer(const kv::WalkFolder&)> m_fn;
};

// The file paths of a folder, without the open databases' own files.
QStringList FilePaths(const kv::WalkFolder& folder, const QSet<QString>& skipped)
{
    QStringList paths;
    paths.reserve(folder.files.size());
    for (const QString& name : folder.files) {
        // No separator is added, so folder.path has to end in a slash: "/data/" and "a.pdf" give
        // "/data/a.pdf". The comparison is by exact text, so the skipped paths must be spelled the
        // same way as the walk's.
        const QString path = folder.path + name;
        if (!skipped.contains(path))
            paths << path;
    }
    return paths;
}

// Taken once before a run walks, as a set because every file found is looked up in it. It holds
// the files of all open databases, not only of the one being filled.
QSet<QString> SkippedFiles(const TDBManager& manager)
{
    const QStringList files = OpenDatabaseFiles(manager);
    return QSet<QString>(files.begin(), files.end());
}

} // namespace

// Trailing slashes go first, as the walk's paths carry one: "/data/Briefe/" becomes "/data/Briefe"
// and then "Briefe". The loop stops at one character, so "/" and "//" both end as "/". Text
// without a slash comes back whole, because lastIndexOf gives -1 and mid starts at 0.
QString CategoryNameOfFolder(const QString& folder)
{
    QString path = folder;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path == QLatin1String("/"))
        return path;
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The slash test comes first and turns away "" and "docs" before the file system is asked. A
// symbolic link to a folder passes, since isDir follows links.
bool IsWalkableStartFolder(const QString& folder)
{
    return folder.startsWith(QLatin1Char('/')) && QFileInfo(folder).isDir();
}

// Gives four paths per database: for "/d/a.krt" also "/d/a.krt-journal", "/d/a.krt-wal" and
// "/d/a.krt-shm". They are listed whether or not they exist, as a journal may appear during the
// walk.
QStringList OpenDatabaseFiles(const TDBManager& manager)
{
    QStringList files;
    for (int i = 0; i < manager.Count(); ++i) {
        const QString file = ExpandPath(manager.GetServerInfoByIndex(i).DBFile);
        files << file;
        for (const char* suffix : kJournalSuffixes)
            files << file + QLatin1String(suffix);
    }
    return files;
}

// ---- category assistant ----

TCategoryAssistantRun::TCategoryAssistantRun(TDBManager& manager, TOptions options, TProgress& progress,
                                             TAssistantLabels labels)
    : m_manager(manager), m_options(std::move(options)), m_progress(progress), m_labels(std::move(labels))
{
}

// Makes one category per visited folder and, unless OnlyCategories is set, assigns the folder's
// files to it. A parent must be stored before its subfolders, because they need its EntID.
void TCategoryAssistantRun::Run()
{
    RefuseStartFolder(m_options.Folder);
    const int32_t serverID = m_options.ServerID;
    // Read at the start, so the error can still name the file after the database was closed.
    const QString dbFile = m_manager.GetServerInfo(serverID).DBFile;
    RequireOpen(m_manager, serverID, dbFile);
    const QSet<QString> skipped = SkippedFiles(m_manager);
    InTransaction(m_manager, serverID, [&] {
        TVisitor visitor([&](const kv::WalkFolder& folder) {
            ++DirCount;
            Show(m_labels.CurrentDir, folder.path);
            Show(m_labels.DirCount, DirCount);
            m_progress.Pump();
            RequireOpen(m_manager, serverID, dbFile);
            // The token is the EntID of the category one level up; for the start folder it is
            // ParentEntID, handed to WalkFolders below.
            const TEntryInfo entry =
                m_manager.AddEntry(serverID, int32_t(folder.parentToken), CategoryNameOfFolder(folder.path));
            // Depth 0 is the chosen folder itself, so this is set once, by the first visit.
            if (folder.depth == 0)
                CreatedEntry = entry;
            TestCancel(m_progress);
            if (!m_options.OnlyCategories) {
                const QStringList paths = FilePaths(folder, skipped);
                TFileInfos files;
                files.reserve(paths.size());
                for (int i = 0; i < paths.size(); ++i) {
                    files.append(RecordOf(serverID, paths[i]));
                    // Checks at files 0, 50, 100 and so on: 120 files give three checks. A large
                    // folder stays cancellable without paying for a pump at each file.
                    if (i % 50 == 0) {
                        m_progress.Pump();
                        TestCancel(m_progress);
                    }
                }
                m_manager.AssignFilesAll(files, TEntryInfos{entry}, m_progress);
                // A cancel noticed during the assignment ends the run here, before the files are
                // counted.
                TestCancel(m_progress);
                FileCount += int(files.size());
                Show(m_labels.FileCount, FileCount);
                m_progress.Pump();
            }
            // Passes the new EntID on as the token for the folders below; this is what makes the
            // categories nest like the folders.
            return kv::FolderVisitor::Answer{false, m_options.SubFolders, entry.EntID};
        });
        const kv::WalkResult walked = kv::WalkFolders(ExpandPath(m_options.Folder), visitor, m_options.ParentEntID);
        // The folder was checked at the start but may have gone since; raising here keeps an empty
        // run from being committed as a success.
        if (!walked.started)
            throw EFehler(Message140);
        // Reached only when the walk came to its end, so a cancelled run leaves Problems as it
        // was.
        AddProblems(walked.problems, Problems);
        RequireOpen(m_manager, serverID, dbFile);
    });
}

// ---- file-type assistant ----

TFileTypeAssistantRun::TFileTypeAssistantRun(TDBManager& manager, TOptions options, TProgress& progress,
                                             TAssistantLabels labels)
    : m_manager(manager), m_options(std::move(options)), m_progress(progress), m_labels(std::move(labels))
{
}

// Assigns the matching files of each folder to all Targets, one call per folder, without creating
// categories. Files of a folder are therefore gathered first and stored together.
void TFileTypeAssistantRun::Run()
{
    RefuseStartFolder(m_options.Folder);
    const int32_t serverID = m_options.ServerID;
    const QString dbFile = m_manager.GetServerInfo(serverID).DBFile;
    RequireOpen(m_manager, serverID, dbFile);
    const QSet<QString> skipped = SkippedFiles(m_manager);
    InTransaction(m_manager, serverID, [&] {
        TVisitor visitor([&](const kv::WalkFolder& folder) {
            Show(m_labels.CurrentDir, folder.path);
            m_progress.Pump();
            TestCancel(m_progress);
            RequireOpen(m_manager, serverID, dbFile);
            TFileInfos files;
            for (const QString& path : FilePaths(folder, skipped)) {
                // Without Extensions the filter is not asked and each file counts; with a list, a
                // file that does not match is neither counted nor stored.
                if (m_options.Extensions && !MatchesExtensionFilter(path, *m_options.Extensions))
                    continue;
                ++FileCount;
                files.append(RecordOf(serverID, path));
            }
            m_manager.AssignFilesAll(files, m_options.Targets, m_progress);
            TestCancel(m_progress);
            Show(m_labels.FileCount, FileCount);
            m_progress.Pump();
            // No category hangs on the folder here, so the token is a plain 0.
            return kv::FolderVisitor::Answer{false, m_options.SubFolders, 0};
        });
        const kv::WalkResult walked = kv::WalkFolders(ExpandPath(m_options.Folder), visitor);
        if (!walked.started)
            throw EFehler(Message140);
        AddProblems(walked.problems, Problems);
        RequireOpen(m_manager, serverID, dbFile);
    });
}

// ---- default-folder assistant ----

TDefaultFolderAssistantRun::TDefaultFolderAssistantRun(TDBManager& manager, TProgress& progress,
                                                       TAssistantLabels labels)
    : m_manager(manager), m_progress(progress), m_labels(std::move(labels))
{
}

// Goes through the open databases one after another, giving each its own transaction. An exception
// leaves the loop as well, so databases after the failing one are not visited.
void TDefaultFolderAssistantRun::Run()
{
    NewCount = 0;
    Show(m_labels.FileCount, 0);
    m_progress.Pump();
    const QSet<QString> skipped = SkippedFiles(m_manager);
    const int count = m_manager.Count();
    // The count from the start keeps databases opened meanwhile out of the run; the second test
    // keeps the index valid when some were closed.
    for (int index = 0; index < count && index < m_manager.Count(); ++index) {
        // A copy, so the file name and folder stay usable even if the database is closed during
        // its walk.
        const TServerInfo info = m_manager.GetServerInfoByIndex(index);
        if (info.ReadOnly)
            continue;
        // A database without a usable default folder has nothing to add; an empty one would
        // otherwise be read as the current folder.
        if (!IsWalkableStartFolder(info.DefaultDataDir))
            continue;
        if (m_labels.Database)
            m_labels.Database(info.Description, info.DefaultDataDir);
        m_progress.Pump();
        const int32_t serverID = info.ServerID;
        InTransaction(m_manager, serverID, [&] {
            TVisitor visitor([&](const kv::WalkFolder& folder) {
                Show(m_labels.CurrentDir, folder.path);
                m_progress.Pump();
                TestCancel(m_progress);
                RequireOpen(m_manager, serverID, info.DBFile);
                for (const QString& path : FilePaths(folder, skipped)) {
                    // Only files for which EnsureFile returns true raise the count, so the label
                    // shows additions and not files seen.
                    if (m_manager.EnsureFile(serverID, RecordOf(serverID, path))) {
                        ++NewCount;
                        Show(m_labels.FileCount, NewCount);
                    }
                    m_progress.Pump();
                    TestCancel(m_progress);
                }
                return kv::FolderVisitor::Answer{false, true, 0};
            });
            const kv::WalkResult walked = kv::WalkFolders(ExpandPath(info.DefaultDataDir), visitor);
            AddProblems(walked.problems, Problems);
            RequireOpen(m_manager, serverID, info.DBFile);
        });
        // Comes after InTransaction returned, so Visited lists committed databases only, and
        // Success stays true if a later one fails.
        Visited << serverID;
        Success = true;
    }
}

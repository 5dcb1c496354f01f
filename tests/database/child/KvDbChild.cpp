// The second process of the database tests, driven through its arguments, standard input and
// output:
//   assign <db> <n>     adds a category, prints "category <id>" and "begin", then assigns n
//                       documents to it in one transaction and prints "done" (or is killed)
//   hold <db>           opens the database, prints "ready", then per line of input: "write"
//                       adds a category and prints "ok" or "error <text>"; "quit" ends
//   fulldisk <dir>      in a mount namespace of its own, mounts a 1 MiB tmpfs on dir and fills
//                       it: prints "compact-error", "leftover", "works" and "copy-error" lines;
//                       "skip <reason>" and exit code 77 when it cannot mount
//   readonly <dir> <db> in a mount namespace of its own, makes dir read-only and describes the
//                       database as the start-up does: prints "described yes|no" and each
//                       message shown as "prompt <text>"; exit code 77 as above
//   churn <db> <n>      opens the database, adds a category and closes it again, n times (an
//                       open refused during a compaction is tried again); prints "done <n>"
//   exportfull <dir> <db> <program>
//                       in a mount namespace of its own, mounts a 1 MiB tmpfs on dir and exports
//                       every document of db into it, with program as the program file when
//                       it is not empty: prints each "protocol <line>", then "failure <text>"
//                       when the export ended with an error, "haderrors yes|no" and the
//                       "files" left on the disk; exit code 77 as above
#include "common/DatabasePassword.h"
#include "common/EnvironmentProbes.h"
#include "common/StartupGlobals.h"
#include "database/ExportTypes.h"
#include "database/FileByteCopy.h"
#include "database/KRTDM_ACCESS.h"
#include "database/ServerInfo.h"
#include "database/engine/SqliteError.h"
#include "database/engine/Statement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// The program's own key, as the tests' start-up path opens the files with.
QString Key() { return DatabasePassword(); }

class TNoCancel final : public TProgress {
public:
    bool Cancelled() const override { return false; }
    void Pump() override {}
};

void Say(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

TServerInfo InfoFor(const QString& file)
{
    TServerInfo info;
    info.Kind = 0;
    info.ServerID = 1;
    info.DBFile = file;
    return info;
}

TEntryInfo Own(TEntryInfo e)
{
    e.ServerID = 1;
    e.Kind = 2;
    return e;
}

int Assign(const QString& file, int n)
{
    TKRTDaten_Access db(InfoFor(file), Key());
    const TEntryInfo entry = Own(db.AddEntry(0, QStringLiteral("Run %1").arg(::getpid()), QString()));
    Say(QStringLiteral("category %1").arg(entry.EntID));
    TFileInfos files;
    files.reserve(n);
    for (int i = 0; i < n; ++i) {
        TFileInfo f;
        f.ServerID = 1;
        f.FileID = -1;
        f.FullPath = QStringLiteral("/kill-loop/%1/document %2.txt").arg(entry.EntID).arg(i);
        files.append(f);
    }
    TNoCancel progress;
    Say(QStringLiteral("begin"));
    db.AssignFilesToEntries(files, {entry}, progress);
    Say(QStringLiteral("done"));
    return 0;
}

int Hold(const QString& file)
{
    TKRTDaten_Access db(InfoFor(file), Key());
    Say(QStringLiteral("ready"));
    std::string line;
    int n = 0;
    while (std::getline(std::cin, line)) {
        if (line == "quit")
            break;
        if (line != "write")
            continue;
        try {
            db.AddEntry(0, QStringLiteral("Held %1").arg(++n), QString());
            Say(QStringLiteral("ok"));
        } catch (const EKartovia& e) {
            Say(QStringLiteral("error ") + e.message());
        }
    }
    return 0;
}

int Churn(const QString& file, int n)
{
    int refused = 0;
    for (int i = 0; i < n;) {
        try {
            TKRTDaten_Access db(InfoFor(file), Key());
            db.AddEntry(0, QStringLiteral("Churn %1").arg(i), QString());
            ++i;
        } catch (const kv::db::SqliteError& e) {
            if (!e.isBusy() || ++refused > 1000)
                throw;
        }
    }
    Say(QStringLiteral("done %1").arg(n));
    return 0;
}

// A mount namespace of this process alone, so its mounts vanish with it.
bool PrivateMounts()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        Say(QStringLiteral("skip no private mount namespace: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        Say(QStringLiteral("skip mounts cannot be made private: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    return true;
}

int ReadOnlyMedia(const QString& dir, const QString& file)
{
    if (!PrivateMounts())
        return 77;
    const QByteArray path = QFile::encodeName(dir);
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(path.constData(), path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return Say(QStringLiteral("skip no read-only bind mount: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))), 77;
    TServerInfo info;
    const bool described = BuildServerInfo(file, info, [](const QString& text) { Say(QStringLiteral("prompt ") + text); });
    Say(QStringLiteral("described ") + (described ? QStringLiteral("yes") : QStringLiteral("no")));
    return 0;
}

int FullDisk(const QString& dir)
{
    if (!PrivateMounts())
        return 77;
    if (::mount("kvfull", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=1m") != 0)
        return Say(QStringLiteral("skip no tmpfs can be mounted: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))), 77;
    const QString file = dir + QStringLiteral("/Full.krt");
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(file, QStringLiteral("Full"), dir, false, Key());
    TKRTDaten_Access db(InfoFor(file), Key());
    // About two thirds of the disk: the compacted copy cannot fit beside it.
    // In small transactions: the file grows at each commit, and the journal stays small.
    for (int i = 0; QFile(file).size() < 600 * 1024;) {
        db.BeginTrans(true);
        for (const int end = i + 100; i < end; ++i)
            db.AddEntry(0, QStringLiteral("Category %1 ").arg(i) + QString(200, QLatin1Char('x')), QString());
        db.CommitTrans(true);
    }
    const qsizetype before = db.GetAllEntries().size();
    try {
        db.CompactDatabase();
        Say(QStringLiteral("compact-error none"));
    } catch (const EKartovia& e) {
        Say(QStringLiteral("compact-error ") + e.message());
    }
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(QStringLiteral("Full.krt"));
    names.removeAll(QStringLiteral("Full.krt-lock"));
    Say(QStringLiteral("leftover ") + names.join(QLatin1Char(',')));
    Say(QStringLiteral("works %1").arg(db.GetAllEntries().size() == before ? "yes" : "no"));
    QString error;
    const bool copied = CopyFileBytes(file, dir + QStringLiteral("/copy.krt"), error);
    Say(QStringLiteral("copy-error ") + (copied ? QStringLiteral("none") : error));
    return 0;
}

int ExportOntoFullDisk(const QString& dir, const QString& file, const QString& program)
{
    if (!PrivateMounts())
        return 77;
    if (::mount("kvfull", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=1m") != 0)
        return Say(QStringLiteral("skip no tmpfs can be mounted: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))), 77;
    TKRTDaten_Access db(InfoFor(file), Key());
    TExportEntries tree;
    TExportDocuments list;
    {
        kv::db::Statement ids(db.Db(), QStringLiteral("SELECT File_ID FROM File ORDER BY File_ID"));
        while (ids.step()) {
            TExportDocument d;
            d.Info.ServerID = 1;
            d.Info.FileID = ids.intValue(0);
            list << d;
        }
    }
    if (!program.isEmpty())
        ExeName = program;
    QStringList protocol;
    bool hadErrors = false;
    TNoCancel progress;
    QString failure;
    try {
        db.ExportData(dir + QStringLiteral("/KartovP.krt"), tree, list, false, [](const QString&) {}, !program.isEmpty(),
                      QStringLiteral("Voll"), QString(), QString(), progress, protocol, hadErrors);
    } catch (const EKartovia& e) {
        failure = e.message();
    }
    for (const QString& line : protocol)
        Say(QStringLiteral("protocol ") + line);
    if (!failure.isEmpty())
        Say(QStringLiteral("failure ") + failure);
    Say(QStringLiteral("haderrors ") + (hadErrors ? QStringLiteral("yes") : QStringLiteral("no")));
    Say(QStringLiteral("files ") + QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(QLatin1Char(',')));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    DAOStatus = 2;
    const QStringList args = app.arguments();
    try {
        if (args.size() == 4 && args.at(1) == QLatin1String("assign"))
            return Assign(args.at(2), args.at(3).toInt());
        if (args.size() == 3 && args.at(1) == QLatin1String("hold"))
            return Hold(args.at(2));
        if (args.size() == 3 && args.at(1) == QLatin1String("fulldisk"))
            return FullDisk(args.at(2));
        if (args.size() == 4 && args.at(1) == QLatin1String("readonly"))
            return ReadOnlyMedia(args.at(2), args.at(3));
        if (args.size() == 4 && args.at(1) == QLatin1String("churn"))
            return Churn(args.at(2), args.at(3).toInt());
        if (args.size() == 5 && args.at(1) == QLatin1String("exportfull"))
            return ExportOntoFullDisk(args.at(2), args.at(3), args.at(4));
    } catch (const EKartovia& e) {
        Say(QStringLiteral("error ") + e.message());
        return 1;
    }
    std::fputs("usage: kv_db_child assign <db> <n> | hold <db> | churn <db> <n> | fulldisk <dir> | readonly <dir> <db> | exportfull <dir> <db> <program>\n", stderr);
    return 2;
}

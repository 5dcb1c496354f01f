// The photo import's rules without a window: target names, refused names, the source mount,
// the copy of one picture under real faults, and the run over several files.
#include "TestEnvironment.h"
#include "common/FileTimes.h"
#include "common/Messages.h"
#include "mainwindow/photo/PhotoCopy.h"
#include "mainwindow/photo/PhotoImportRules.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using kvtest::ReadTextFile;
using kvtest::WriteTextFile;

// Drives the import's rules with real files in a temporary folder and judges them mainly by what
// is on disk afterwards. The fixture's folder is new for each test and is deleted with it; its
// helpers make a file, date it and list a folder, so that a leftover or a changed time shows up in
// a comparison. Rules with several cases run as tables whose row name is traced on a failure. The
// run over several files is steered by hooks that answer the questions, take the finished copies
// and count the steps, while CountingProgress plays the part of the cancel button.
class PhotoCopyTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.path() + u'/' + name; }
    // Creates missing parent folders first, so "card/IMG_1.jpg" works in an empty folder. It
    // returns a value, which rules out ASSERT here; a failed write is only recorded and the path
    // comes back all the same.
    QString Make(const QString& name, const QByteArray& content)
    {
        const QString p = Path(name);
        QDir().mkpath(QFileInfo(p).absolutePath());
        EXPECT_TRUE(WriteTextFile(p, content));
        return p;
    }
    QStringList Entries(const QString& folder) const
    {
        // Hidden and System are asked for so that a leftover temporary file with a leading dot and
        // a dangling link are listed too. Sorting by name lets the tests compare the whole list.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    static void Age(const QString& path, const QDateTime& when)
    {
        // The time can only be set on an open file, and ReadWrite opens it without cutting its
        // content. A failed ASSERT leaves only this helper, not the test that called it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
};

// A progress whose cancel flag is set after a given number of pump points.
class CountingProgress final : public TProgress {
public:
    explicit CountingProgress(int cancelAfter = -1) : m_cancelAfter(cancelAfter) {}
    // The default of -1 never cancels. With 1 the flag is down until the first Pump and up from
    // then on; with 0 it would be up before any work.
    bool Cancelled() const override { return m_cancelAfter >= 0 && m_pumps >= m_cancelAfter; }
    void Pump() override { ++m_pumps; }
    int Pumps() const { return m_pumps; }

private:
    int m_cancelAfter;
    int m_pumps = 0;
};

TEST_F(PhotoCopyTest, UniqueNamesNumberEveryTakenName)
{
    struct Case {
        const char* name;
        QStringList taken;
        const char* want;
    };
    // Numbers start at _1 and the lowest free one is taken: with _1 and _3 present the answer is
    // _2, not _4. The extension is part of the compared name, so Urlaub.png leaves Urlaub.jpg
    // free.
    const Case cases[] = {
        {"free", {}, "Urlaub.jpg"},
        {"plain taken", {"Urlaub.jpg"}, "Urlaub_1.jpg"},
        {"gap kept", {"Urlaub.jpg", "Urlaub_1.jpg", "Urlaub_3.jpg"}, "Urlaub_2.jpg"},
        {"other extension does not count", {"Urlaub.png"}, "Urlaub.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each row, because files of an earlier row would take names in the next one.
        QTemporaryDir folder;
        for (const QString& t : c.taken)
            ASSERT_TRUE(WriteTextFile(folder.path() + u'/' + t, "x"));
        QString path;
        UniqueTargetName(folder.path() + "/Urlaub", ".jpg", path);
        EXPECT_EQ(path, folder.path() + u'/' + QLatin1String(c.want));
    }
    // A dangling link holds its name as well.
    ASSERT_EQ(::symlink("/nonexistent-target", QFile::encodeName(Path("Urlaub.jpg")).constData()), 0);
    // An existence check that follows links reports false for this one, and would hand out
    // Urlaub.jpg although the name is in use. The expected Urlaub_1.jpg shows that the link itself
    // counts.
    QString path;
    UniqueTargetName(Path("Urlaub"), ".jpg", path);
    EXPECT_EQ(path, Path("Urlaub_1.jpg"));
}

TEST_F(PhotoCopyTest, NewNamesMustBeOneFileName)
{
    // An empty answer means the name is accepted, otherwise the answer is the text to show. The
    // name with a zero character is put together from parts, since a plain literal would end
    // there. 250 letters and ".jpg" make 254 characters and are refused even though a name of 255
    // bytes is common on Linux; 200 letters pass.
    const std::pair<QString, QString> cases[] = {
        {"Urlaub", ""},
        {"Urlaub 2024", ""},
        {"a/b", Message168},
        {"/", Message168},
        {".", Message168},
        {"..", Message168},
        {QString("x") + QChar(0) + "y", Message168},
        {QString(250, u'n'), Message170},
        {QString(200, u'n'), ""},
    };
    for (const auto& [name, want] : cases)
        EXPECT_EQ(PhotoNameRefusal(name, ".jpg"), want) << name.toStdString();
}

TEST_F(PhotoCopyTest, SourceIsTheFirstRemovableMountWithAMedium)
{
    // Lines in the format of Linux's mountinfo: the third field is the device number, the fifth
    // the mount point, and the file system type and source follow the dash.
    const QByteArray root = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
    const QByteArray proc = "2 1 0:5 / /proc rw - proc proc rw\n";
    const QByteArray card = "3 1 8:17 / /media/u/CARD rw - vfat /dev/sdb1 rw\n";
    const QByteArray stick = "4 1 8:33 / /run/media/u/STICK rw - exfat /dev/sdc1 rw\n";
    const QByteArray cd = "5 1 11:0 / /media/u/CD rw - iso9660 /dev/sr0 ro\n";
    const QByteArray flagged = "6 1 8:49 / /mnt/reader rw - vfat /dev/sdd1 rw\n";
    // Only 8:49 carries the removable flag. The card and the stick therefore have to be recognised
    // without it, while /mnt/reader has nothing but the flag to speak for it.
    const auto removable = [](const QString& dev) { return dev == QLatin1String("8:49"); };
    struct Case {
        const char* name;
        QByteArray table;
        QStringList withMedium;
        const char* want;
    };
    // The second column lists the mounts at which the probe finds a medium. The first suitable
    // mount in table order wins, so the card comes before the stick unless its reader is empty. A
    // medium alone is not enough: "/" and "/proc" have one in the first row, the CD has one too,
    // and the answer stays "/", which is also the fallback when nothing fits.
    const Case cases[] = {
        {"fixed disks only", root + proc, {"/", "/proc"}, "/"},
        {"card with medium", root + card + stick, {"/media/u/CARD", "/run/media/u/STICK"}, "/media/u/CARD"},
        {"empty card reader skipped", root + card + stick, {"/run/media/u/STICK"}, "/run/media/u/STICK"},
        {"no medium anywhere", root + card, {}, "/"},
        {"a CD is no camera card", root + cd, {"/media/u/CD"}, "/"},
        {"removable by the device flag", root + flagged, {"/mnt/reader"}, "/mnt/reader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kv::MountTable table = kv::MountTable::parse(c.table, removable);
        const QStringList medium = c.withMedium;
        EXPECT_EQ(PhotoSourceFolder(table, [&medium](const QString& m) { return medium.contains(m); }),
                  QLatin1String(c.want));
    }
    EXPECT_TRUE(FileSystemGivesSize(dir.path()));
    EXPECT_FALSE(FileSystemGivesSize(Path("missing")));
    // Copies go only into an existing folder.
    EXPECT_TRUE(WritableFolder(dir.path()));
    // A missing folder, a plain file and an empty path are all refused. The empty one needs a
    // check of its own, as QDir takes an empty path for the current folder.
    EXPECT_FALSE(WritableFolder(Path("missing")));
    EXPECT_FALSE(WritableFolder(Make("file.txt", "x")));
    EXPECT_FALSE(WritableFolder(QString()));
}

TEST_F(PhotoCopyTest, CopyKeepsTheTimeAndNeverOverwritesUnasked)
{
    const QString src = Make("card/IMG_1.jpg", "picture");
    // Years back and in whole seconds, so it cannot be mistaken for the time of copying and
    // survives file systems that store no fractions.
    const QDateTime taken(QDate(2019, 7, 14), QTime(10, 30, 0));
    Age(src, taken);
    QDir().mkpath(Path("out"));
    TPhotoCopy c = CopyPhoto(src, Path("out/IMG_1.jpg"), false);
    ASSERT_EQ(c.Result, TPhotoCopyResult::Copied) << c.Error.toStdString();
    EXPECT_EQ(ReadTextFile(Path("out/IMG_1.jpg")), "picture");
    EXPECT_EQ(QFileInfo(Path("out/IMG_1.jpg")).lastModified(), taken);

    // The name is taken now: nothing is written, the existing file stays as it was.
    Make("out/IMG_2.jpg", "older");
    c = CopyPhoto(src, Path("out/IMG_2.jpg"), false);
    EXPECT_EQ(c.Result, TPhotoCopyResult::NameTaken);
    EXPECT_EQ(ReadTextFile(Path("out/IMG_2.jpg")), "older");

    // A replacement arrives whole, under the old name, and leaves no temporary file.
    c = CopyPhoto(src, Path("out/IMG_2.jpg"), true);
    ASSERT_EQ(c.Result, TPhotoCopyResult::Copied) << c.Error.toStdString();
    EXPECT_EQ(ReadTextFile(Path("out/IMG_2.jpg")), "picture");
    EXPECT_EQ(QFileInfo(Path("out/IMG_2.jpg")).lastModified(), taken);
    EXPECT_EQ(Entries(Path("out")), (QStringList{"IMG_1.jpg", "IMG_2.jpg"}));

    // A missing source is an error that names it.
    c = CopyPhoto(Path("card/none.jpg"), Path("out/none.jpg"), false);
    EXPECT_EQ(c.Result, TPhotoCopyResult::Failed);
    EXPECT_TRUE(c.Error.contains(Path("card/none.jpg")));
    // With replacing allowed, a failure to read the source must still leave the old target in
    // place, and neither failed call may leave a new entry in the folder.
    c = CopyPhoto(Path("card/none.jpg"), Path("out/IMG_2.jpg"), true);
    EXPECT_EQ(c.Result, TPhotoCopyResult::Failed);
    EXPECT_EQ(ReadTextFile(Path("out/IMG_2.jpg")), "picture");
    EXPECT_EQ(Entries(Path("out")), (QStringList{"IMG_1.jpg", "IMG_2.jpg"}));
}

TEST_F(PhotoCopyTest, TheSourceIsNeverCopiedOntoItself)
{
    // Three names for one file: its own path, a hard link and a symbolic link. Comparing paths
    // would catch only the first.
    const QString src = Make("card/IMG_1.jpg", "picture");
    ASSERT_EQ(::link(QFile::encodeName(src).constData(), QFile::encodeName(Path("card/hard.jpg")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(src).constData(), QFile::encodeName(Path("card/soft.jpg")).constData()), 0);
    for (const char* target : {"card/IMG_1.jpg", "card/hard.jpg", "card/soft.jpg"}) {
        SCOPED_TRACE(target);
        // SameFile is expected with and without replacing, so this check comes before the one for
        // a taken name, which would otherwise answer NameTaken when replace is false.
        for (bool replace : {false, true}) {
            const TPhotoCopy c = CopyPhoto(src, Path(target), replace);
            EXPECT_EQ(c.Result, TPhotoCopyResult::SameFile);
            EXPECT_TRUE(c.Error.contains(src));
        }
        EXPECT_EQ(ReadTextFile(src), "picture");
    }
    // Replacing by renaming a finished copy over the target would turn soft.jpg into a plain file,
    // hence the look at the link itself.
    EXPECT_EQ(Entries(Path("card")), (QStringList{"IMG_1.jpg", "hard.jpg", "soft.jpg"}));
    EXPECT_TRUE(QFileInfo(Path("card/soft.jpg")).isSymLink());
}

// A file-size limit stops the copy half-way, as a full disk does.
TEST_F(PhotoCopyTest, AnIncompleteCopyLeavesNothingAndReplacesNothing)
{
    const QString src = Make("card/big.jpg", QByteArray(256 * 1024, 'p'));
    Make("out/big.jpg", "older");
    // By default SIGXFSZ ends the process. Once it is ignored, the write beyond the limit fails
    // with an error that the copy code can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit goes down, to 64 KB against a source of 256 KB. A lowered hard limit
    // could not be raised again without privileges.
    struct rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for the whole process, so both copies run first and the checks wait until it
    // is restored. An ASSERT in between could return early and leave the limit to the tests that
    // follow.
    const TPhotoCopy plain = CopyPhoto(src, Path("out/new.jpg"), false);
    const TPhotoCopy replace = CopyPhoto(src, Path("out/big.jpg"), true);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(plain.Result, TPhotoCopyResult::Failed);
    EXPECT_TRUE(plain.Error.contains(Path("out/new.jpg"))) << plain.Error.toStdString();
    EXPECT_EQ(replace.Result, TPhotoCopyResult::Failed);
    EXPECT_EQ(ReadTextFile(Path("out/big.jpg")), "older");
    // Neither a partial new.jpg nor a temporary file of the failed replacement may remain.
    EXPECT_EQ(Entries(Path("out")), QStringList{"big.jpg"});
}

TEST_F(PhotoCopyTest, TheRunAsksFilesAndStops)
{
    const QStringList sources{Make("card/A.jpg", "a"), Make("card/B.jpg", "b"), Make("card/C.jpg", "c")};
    Make("out/B.jpg", "old b");
    struct Case {
        const char* name;
        // With rename set, the copies are named after the job's base name; otherwise they keep
        // their source's name. The answers are handed out in order, and cancelAfter counts pump
        // points, with -1 for no cancel.
        bool rename;
        QList<TReplaceAnswer> answers;
        int cancelAfter;
        bool fileThrowsAtB;
        TPhotoRunEnd end;
        QStringList copies;  // file names in order
        QStringList entries; // the folder afterwards, "name=content"
    };
    // B.jpg is already in the folder, so it alone can raise a question. With cancelAfter 1, A is
    // copied, the first pump raises the flag and the run ends before B is asked about. In the
    // filing error row B has been copied when the hook throws, so it is on disk and among the
    // copies, but C is never reached.
    const Case cases[] = {
        {"No skips one", false, {TReplaceAnswer::No}, -1, false, TPhotoRunEnd::Done, {"A.jpg", "C.jpg"},
         {"A.jpg=a", "B.jpg=old b", "C.jpg=c"}},
        {"Yes replaces", false, {TReplaceAnswer::Yes}, -1, false, TPhotoRunEnd::Done, {"A.jpg", "B.jpg", "C.jpg"},
         {"A.jpg=a", "B.jpg=b", "C.jpg=c"}},
        {"Cancel stops the rest", false, {TReplaceAnswer::Cancel}, -1, false, TPhotoRunEnd::Cancelled, {"A.jpg"},
         {"A.jpg=a", "B.jpg=old b"}},
        {"cancel after the first", false, {}, 1, false, TPhotoRunEnd::Cancelled, {"A.jpg"}, {"A.jpg=a", "B.jpg=old b"}},
        {"filing error names the copy", false, {TReplaceAnswer::Yes}, -1, true, TPhotoRunEnd::Failed,
         {"A.jpg", "B.jpg"}, {"A.jpg=a", "B.jpg=b"}},
        {"renamed never collide", true, {}, -1, false, TPhotoRunEnd::Done, {"Urlaub.jpg", "Urlaub_1.jpg", "Urlaub_2.jpg"},
         {"B.jpg=old b", "Urlaub.jpg=a", "Urlaub_1.jpg=b", "Urlaub_2.jpg=c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir out;
        ASSERT_TRUE(WriteTextFile(out.path() + "/B.jpg", "old b"));
        TPhotoImportJob job{sources, out.path(), c.rename, QStringLiteral("Urlaub")};
        // A copy of the row's answers, since the rows are const and the hook uses the answers up.
        QList<TReplaceAnswer> answers = c.answers;
        QStringList filed;
        QList<int> steps;
        TPhotoImportHooks hooks;
        hooks.ConfirmReplace = [&](const QString& existing, const QString& source) {
            EXPECT_EQ(existing, out.path() + "/B.jpg");
            EXPECT_EQ(source, sources[1]);
            // takeFirst must not be called on an empty list, so a question the row does not expect
            // is answered with Cancel and ends the run.
            return answers.isEmpty() ? TReplaceAnswer::Cancel : answers.takeFirst();
        };
        hooks.File = [&](const QString& copy) {
            // Thrown before the name is noted, so in this row only A.jpg counts as filed.
            if (c.fileThrowsAtB && copy.endsWith("/B.jpg"))
                throw EFehler(QStringLiteral("database is locked"));
            filed << QFileInfo(copy).fileName();
        };
        hooks.Progress = [&](int index) { steps << index; };
        CountingProgress progress(c.cancelAfter);
        const TPhotoImportOutcome o = RunPhotoImport(job, hooks, progress);
        EXPECT_EQ(o.End, c.end);
        QStringList copies;
        for (const QString& p : o.Copies)
            copies << QFileInfo(p).fileName();
        EXPECT_EQ(copies, c.copies);
        QStringList entries;
        for (const QString& e : Entries(out.path()))
            entries << e + u'=' + QString::fromUtf8(ReadTextFile(out.path() + u'/' + e));
        EXPECT_EQ(entries, c.entries);
        // An answer left over means that an expected question was never asked.
        EXPECT_TRUE(answers.isEmpty());
        if (c.fileThrowsAtB) {
            EXPECT_EQ(filed, QStringList{"A.jpg"});
            EXPECT_EQ(o.Error, out.path() + "/B.jpg: database is locked");
        } else {
            EXPECT_EQ(filed, c.copies);
            EXPECT_TRUE(o.Error.isEmpty());
        }
        // Each reported step goes with one pump point, which is why cancelAfter can be read as a
        // number of files.
        EXPECT_EQ(progress.Pumps(), steps.size());
    }
}

} // namespace

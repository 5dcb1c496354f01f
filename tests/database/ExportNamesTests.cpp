// The flat names of an export folder, the id batches of its queries and its byte copy.
#include "DbTestSupport.h"
#include "ExportTestFixture.h"

#include "common/StartupGlobals.h"
#include "database/ExportNames.h"
#include "database/FileByteCopy.h"
#include "database/IDBatches.h"

#include <QDir>

#include <csignal>
#include <sys/resource.h>
#include <QSet>

using namespace kvdbtest;

namespace {

// Checks the helpers below the export without any database: the flat naming of documents, the
// splitting of ids into batches for SQL lists, and the byte copy of a file. Naming is driven by a
// table of whole lists, because the name a document gets depends on all the others. The copy tests
// work in a temporary folder and look at three things together: the returned result, the error
// text and what is on disk afterwards.
struct NamesCase {
    const char* title;
    QStringList names;
    QStringList expected;
};

class ExportNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(ExportNamesTest, GivesEachDocumentAFlatNameOfItsOwn)
{
    // Position matters: the name at index i of the result belongs to the document at index i of
    // the input.
    EXPECT_EQ(MakeUniqueExportNames(GetParam().names), GetParam().expected) << GetParam().title;
}

// The first bearer keeps a name unless it is reserved; the others get the lowest free number, set
// before the last dot. Free means used by no document in the list, even a later one: of x.jpg,
// x.jpg and x_1.jpg the second becomes x_2.jpg. The suffix is built from the index because
// GoogleTest does not accept the blanks in the titles.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportNamesTest,
    ::testing::Values(
        NamesCase{"distinct names stay", {"a.txt", "b.txt"}, {"a.txt", "b.txt"}},
        NamesCase{"a later document's name is not taken",
                  {"Bericht.doc", "bericht.doc", "Bericht_1.doc"},
                  {"Bericht.doc", "bericht_2.doc", "Bericht_1.doc"}},
        NamesCase{"no extension", {"README", "readme"}, {"README", "readme_1"}},
        NamesCase{"cut at the last dot", {"a.tar.gz", "A.TAR.GZ"}, {"a.tar.gz", "A.TAR_1.GZ"}},
        NamesCase{"a leading dot is no extension", {".profile", ".profile"}, {".profile", ".profile_1"}},
        NamesCase{"a generated name is given too", {"x.jpg", "x.jpg", "x_1.jpg"}, {"x.jpg", "x_2.jpg", "x_1.jpg"}},
        NamesCase{"the export database", {"KartovP.krt"}, {"KartovP_1.krt"}},
        NamesCase{"reserved names ignore case",
                  {"kartovp.KRT", "AUTORUN.INF", "ref.txt", "kvlogo.bmp"},
                  {"kartovp_1.KRT", "AUTORUN_1.INF", "ref_1.txt", "kvlogo_1.bmp"}},
        NamesCase{"the program file", {QString::fromLatin1(ExeFileName)}, {QString::fromLatin1(ExeFileName) + "_1"}},
        NamesCase{"a name like a generated one of a reserved file", {"Ref.txt", "Ref_1.txt"}, {"Ref_2.txt", "Ref_1.txt"}}),
    [](const ::testing::TestParamInfo<NamesCase>& info) { return "case" + std::to_string(info.index); });

TEST(ExportNames, ManyEqualNamesAreAllDistinct)
{
    QStringList names;
    // Every third name is IMG.jpg, 1000 in all, and the rest cycle through img_0.JPG to
    // img_49.JPG. Numbers 1 to 49 are therefore taken, and the first one free for a second IMG.jpg
    // is 50.
    for (int i = 0; i < 3000; ++i)
        names << (i % 3 == 0 ? QStringLiteral("IMG.jpg") : QStringLiteral("img_%1.JPG").arg(i % 50));
    const QStringList flat = MakeUniqueExportNames(names);
    ASSERT_EQ(flat.size(), names.size());
    QSet<QString> seen;
    for (const QString& reserved : ReservedExportNames())
        seen.insert(reserved.toCaseFolded());
    // This loop checks against the reserved names alone, so it must finish before the flat names
    // are added to the same set.
    for (const QString& name : flat)
        EXPECT_FALSE(seen.contains(name.toCaseFolded())) << name.toStdString();
    for (const QString& name : flat)
        seen.insert(name.toCaseFolded());
    // A set drops repeats, so the sum comes out right only if no two flat names are equal when
    // case is ignored.
    EXPECT_EQ(seen.size(), flat.size() + ReservedExportNames().size());
    EXPECT_EQ(flat.at(0), QStringLiteral("IMG.jpg"));
    // img_1.JPG is the name of a later document: the second IMG.jpg skips it.
    EXPECT_EQ(flat.at(3), QStringLiteral("IMG_50.jpg"));
}

// An empty result means that no usable name is left, as for "..", "." or a path ending in a slash.
// A backslash does not separate folders here, and leading dots are fine as long as more follows.
TEST(ExportNames, PlainFileNameKeepsOnlyTheLastComponent)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a.txt", "a.txt"},      {"sub/a.txt", "a.txt"}, {"/etc/passwd", "passwd"}, {"../../x", "x"},
        {"..", ""},              {".", ""},              {"", ""},                  {"a/..", ""},
        {"dir/", ""},            {"a\\b.txt", "a\\b.txt"}, {"..x", "..x"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(PlainFileName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(ExportBatches, SplitIdsIntoPiecesOfFiveHundred)
{
    TIntArray ids;
    for (int i = 1; i <= 1234; ++i)
        ids << i;
    qsizetype position = 0;
    QList<qsizetype> sizes;
    TIntArray joined;
    // NextIDList moves position forward itself, and an empty batch is the sign that the list is
    // used up.
    for (TIntArray batch = NextIDList(ids, position); !batch.isEmpty(); batch = NextIDList(ids, position)) {
        sizes << batch.size();
        joined << batch;
    }
    EXPECT_EQ(sizes, (QList<qsizetype>{500, 500, 234}));
    EXPECT_EQ(joined, ids);
    position = 0;
    EXPECT_TRUE(NextIDList(TIntArray{}, position).isEmpty());
    // The ids are bound separately, so the text depends on their number alone.
    EXPECT_EQ(InListPlaceholders(3), QStringLiteral("(?,?,?)"));
}

class ByteCopyTest : public ::testing::Test {
protected:
    TempFolder dir;
};

TEST_F(ByteCopyTest, CopiesEveryByteIntoANewFileAndNeverOverwrites)
{
    // The sizes lie at and around 8192 to catch a lost or doubled byte at a chunk's edge; the last
    // has three full pieces and 5 bytes over. Size 0 must still produce a file.
    for (const int size : {0, 1, 8191, 8192, 8193, 3 * 8192 + 5}) {
        const QByteArray bytes = SampleBytes(size, size);
        ASSERT_TRUE(WriteBytes(dir.file("src"), bytes));
        // The copy refuses an existing target, so the file of the previous round has to go first.
        QFile::remove(dir.file("dst"));
        QString error;
        ASSERT_TRUE(CopyFileBytes(dir.file("src"), dir.file("dst"), error)) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(FileBytes(dir.file("dst")), bytes) << size;
    }
    // A name someone holds already is a failed copy, and their file stays as it was.
    ASSERT_TRUE(WriteBytes(dir.file("theirs"), "keep"));
    QString error;
    EXPECT_FALSE(CopyFileBytes(dir.file("src"), dir.file("theirs"), error));
    EXPECT_EQ(error, QStringLiteral("Datei %1 kann nicht erstellt werden").arg(dir.file("theirs")));
    EXPECT_EQ(FileBytes(dir.file("theirs")), QByteArray("keep"));
}

TEST_F(ByteCopyTest, FailuresNameTheFileAndLeaveNoPartialCopy)
{
    ASSERT_TRUE(WriteBytes(dir.file("src"), SampleBytes(20000, 1)));
    QString error;
    EXPECT_FALSE(CopyFileBytes(dir.file("missing"), dir.file("dst"), error));
    EXPECT_EQ(error, QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(dir.file("missing")));
    // A source that cannot be opened must not leave an empty target behind.
    EXPECT_FALSE(QFileInfo::exists(dir.file("dst")));

    EXPECT_FALSE(CopyFileBytes(QString(), dir.file("dst"), error));

    ASSERT_TRUE(QDir().mkpath(dir.file("folder")));
    EXPECT_FALSE(CopyFileBytes(dir.file("src"), dir.file("folder"), error));
    EXPECT_EQ(error, QStringLiteral("Datei %1 kann nicht erstellt werden").arg(dir.file("folder")));
    // Missing parent folders are not created; the copy fails like one onto a folder.
    EXPECT_FALSE(CopyFileBytes(dir.file("src"), dir.file("no/such/dst"), error));
    EXPECT_EQ(error, QStringLiteral("Datei %1 kann nicht erstellt werden").arg(dir.file("no/such/dst")));
}

TEST_F(ByteCopyTest, AWriteThatStopsHalfWayIsAFailureAndLeavesNoPartialCopy)
{
    // The process may write no more than 10000 bytes into a file: the copy's writes fail as
    // on a full disk.
    ASSERT_TRUE(WriteBytes(dir.file("src"), SampleBytes(20000, 2)));
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when the limit is passed. Ignored, it lets the write
    // return an error that the copy can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Lowering just the soft limit allows it to be raised again afterwards without special rights.
    small.rlim_cur = 10000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    // The result is kept and checked later, because the limit applies to the whole process and
    // must be lifted before anything else writes.
    const bool copied = CopyFileBytes(dir.file("src"), dir.file("dst"), error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(copied);
    // Only the beginning is compared, which leaves room for a reason after it.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Datei %1 kann nicht geschrieben werden").arg(dir.file("dst"))))
        << error.toStdString();
    // Up to 10000 of the 20000 bytes may have been written before the failure, and that piece has
    // to be removed.
    EXPECT_FALSE(QFileInfo::exists(dir.file("dst")));
}

TEST_F(ByteCopyTest, AFileIsNeverCopiedOntoItself)
{
    const QByteArray bytes = SampleBytes(30000, 3);
    ASSERT_TRUE(WriteBytes(dir.file("same"), bytes));
    // Opening the link for writing with truncation would empty the source itself, so the copy must
    // refuse the name before it touches any content.
    ASSERT_TRUE(QFile::link(dir.file("same"), dir.file("link")));
    QString error;
    EXPECT_FALSE(CopyFileBytes(dir.file("same"), dir.file("link"), error));
    EXPECT_FALSE(CopyFileBytes(dir.file("same"), dir.file("same"), error));
    EXPECT_EQ(FileBytes(dir.file("same")), bytes);
}

} // namespace

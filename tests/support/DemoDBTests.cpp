// The built-in demo folder: the files CreateDemoDB writes, the portable database among them
// with every document beside it, and the song's tag.
#include "TestEnvironment.h"

#include "common/DatabasePassword.h"
#include "common/EnvironmentProbes.h"
#include "common/KvUTIL.h"
#include "database/KRTDM_ACCESSSinglePlace.h"
#include "support/DemoDBFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs CreateDemoDB into a temporary folder and checks what lands on disk: the bytes against the
// built-in resources, the database with its list of documents, and the formats of pictures, texts
// and the song. Tests address files by their index in DemoFileNames, so the order of that table
// matters: index 0 is opened as the database and index 11 is read as the song. SetUp only chooses
// the path, so a test has to write the folder itself before it reads anything.
QString Name(std::size_t i) { return QString::fromUtf8(DemoFileNames[i]); }

// Gives an empty array for a file that cannot be opened, just as for an empty one, so a caller has
// to compare with content known not to be empty.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DemoDBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The closing slash is needed: File() joins folder and name without adding a separator.
        folder = tmp.filePath(QStringLiteral("nested/DemoDB/"));
    }
    QString File(std::size_t i) const { return folder + Name(i); }

    QTemporaryDir tmp;
    QString folder;
};

TEST_F(DemoDBTest, WritesEveryDemoFileUnderItsNameAsItsResourceHolds)
{
    CreateDemoDB(folder); // the folder and its parent do not exist yet
    QStringList written = QDir(folder).entryList(QDir::Files);
    EXPECT_EQ(written.size(), static_cast<qsizetype>(DemoFileNames.size()));
    for (std::size_t i = 0; i < DemoFileNames.size(); ++i) {
        SCOPED_TRACE(Name(i).toStdString());
        // Resource numbers start at 1 while the table starts at 0, so DemoFileNames[0] is compared
        // with File1.
        QFile resource(QStringLiteral(":/DEMODB/File%1").arg(i + 1));
        ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
        const QByteArray bytes = resource.readAll();
        // Keeps the comparison below from passing on two empty arrays, since ReadAll gives an
        // empty one for a file that was not written.
        EXPECT_GT(bytes.size(), 100);
        EXPECT_EQ(ReadAll(File(i)), bytes);
    }
}

TEST_F(DemoDBTest, WritingAgainReplacesChangedFiles)
{
    CreateDemoDB(folder);
    const QByteArray original = ReadAll(File(12));
    ASSERT_TRUE(kvtest::WriteTextFile(File(12), "changed by the user"));
    CreateDemoDB(folder);
    EXPECT_EQ(ReadAll(File(12)), original);
}

TEST_F(DemoDBTest, ExtractResourceToFileAnswersFalseAndLeavesTheFileOnFailure)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("kept.txt");
    ASSERT_TRUE(kvtest::WriteTextFile(target, "kept"));
    struct TCase {
        const char* type;
        const char* name;
    };
    // Each case names a resource that must not be found: a number out of range, an unknown type,
    // an empty type or an empty name. The target is read after each one, because opening it for
    // writing before the lookup would already have emptied it.
    for (const TCase& c : {TCase{"DEMODB", "File15"}, TCase{"DEMODB", "File0"}, TCase{"NOSUCH", "File1"},
                           TCase{"", "File1"}, TCase{"DEMODB", ""}}) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.name);
        EXPECT_FALSE(ExtractResourceToFile(QString::fromLatin1(c.type), QString::fromLatin1(c.name), target));
        EXPECT_EQ(ReadAll(target), QByteArray("kept"));
    }
    // A folder in the way of the file.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("blocked")));
    EXPECT_FALSE(ExtractResourceToFile(QStringLiteral("DEMODB"), QStringLiteral("File2"), folder + QStringLiteral("blocked")));
    // The same target is replaced once the resource exists, which shows that the failures above
    // came from the resource names and not from the target.
    EXPECT_TRUE(ExtractResourceToFile(QStringLiteral("DEMODB"), QStringLiteral("File2"), target));
    EXPECT_EQ(ReadAll(target).left(15), QByteArray("<!DOCTYPE html>"));
}

TEST_F(DemoDBTest, DatabaseOpensInPlaceAndEveryDocumentLiesBesideIt)
{
    CreateDemoDB(folder);
    DAOStatus = 2;
    TServerInfo info;
    info.Kind = 4;
    info.ServerID = 1;
    info.DBFile = File(0);
    TKRTDaten_AccessSinglePlace module(info, DatabasePassword());

    QStringList named;
    kv::db::Statement rows(module.Db(), QStringLiteral("SELECT File_ID, File_Dir_ID, File_Name, File_Description, Dir_Name "
                                                       "FROM File INNER JOIN Dir ON Dir.Dir_ID = File.File_Dir_ID"));
    while (rows.step()) {
        const TFileInfo file = module.ReadFileInfo(TStatementRow(rows));
        SCOPED_TRACE(file.FullPath.toStdString());
        // absolutePath() drops the closing slash that folder carries, so it is put back before
        // comparing.
        EXPECT_EQ(QFileInfo(file.FullPath).absolutePath() + QLatin1Char('/'), folder);
        EXPECT_TRUE(QFileInfo(file.FullPath).isFile());
        EXPECT_FALSE(file.Description.isEmpty());
        named << QFileInfo(file.FullPath).fileName();
    }
    // Every demo file but the database itself is a document of it, each once.
    QStringList expected;
    for (std::size_t i = 1; i < DemoFileNames.size(); ++i)
        expected << Name(i);
    // The query has no ORDER BY, so both lists are sorted. Duplicates stay in them, and a document
    // listed twice would make them differ.
    named.sort();
    expected.sort();
    EXPECT_EQ(named, expected);

    // Every document is filed: no document without a category, and categories at the top.
    const TEntryInfos top = module.GetChildEntries(0);
    EXPECT_GE(top.size(), 3);
    TFileInfos unassigned;
    module.ListUnassignedFiles(unassigned);
    EXPECT_TRUE(unassigned.isEmpty());
}

TEST_F(DemoDBTest, PhotosAreJpegPicturesAndTextsAreUtf8)
{
    CreateDemoDB(folder);
    for (std::size_t i = 0; i < DemoFileNames.size(); ++i) {
        const QString name = Name(i);
        SCOPED_TRACE(name.toStdString());
        if (name.endsWith(QLatin1String(".JPG"))) {
            const QByteArray bytes = ReadAll(File(i));
            EXPECT_TRUE(bytes.startsWith("\xff\xd8\xff"));
            QImage image;
            EXPECT_TRUE(image.loadFromData(bytes, "JPEG"));
            EXPECT_GE(image.width(), 640);
        } else if (name.endsWith(QLatin1String(".txt")) || name.endsWith(QLatin1String(".htm"))) {
            const QByteArray bytes = ReadAll(File(i));
            // An invalid byte decodes to U+FFFD and comes back as EF BF BD, so a damaged text no
            // longer equals its source.
            EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes); // valid UTF-8
        } else if (name.endsWith(QLatin1String(".doc"))) {
            EXPECT_TRUE(ReadAll(File(i)).startsWith("{\\rtf1"));
        }
    }
}

TEST_F(DemoDBTest, SongStartsWithAValidId3v23TagFollowedByMpegFrames)
{
    CreateDemoDB(folder);
    const QByteArray song = ReadAll(File(11));
    ASSERT_GE(song.size(), 10);
    EXPECT_EQ(song.left(3), QByteArray("ID3"));
    EXPECT_EQ(static_cast<uint8_t>(song[3]), 3); // version 2.3
    EXPECT_EQ(static_cast<uint8_t>(song[4]), 0); // revision
    EXPECT_EQ(static_cast<uint8_t>(song[5]), 0); // no flags
    uint32_t size = 0;
    for (int i = 6; i < 10; ++i) {
        const auto b = static_cast<uint8_t>(song[i]);
        EXPECT_LT(b, 0x80) << "size byte " << i << " is not synchsafe";
        // Each byte carries seven bits: 00 00 02 01 gives 2 * 128 + 1 = 257. The ten bytes of the
        // tag header are not counted in it.
        size = (size << 7) | b;
    }
    // Four bytes past the tag must exist, enough for the first frame header read further down.
    ASSERT_LT(10 + size + 4, static_cast<uint32_t>(song.size()));

    // The frames of the tag, each id, a plain 32-bit size, two flag bytes and an encoded text.
    QMap<QByteArray, QByteArray> texts;
    uint32_t pos = 10;
    // Stops at the padding, whose zero byte cannot begin a frame id, or when fewer than the ten
    // bytes of a frame header are left.
    while (pos + 10 <= 10 + size && song[pos] != '\0') {
        const QByteArray id = song.mid(pos, 4);
        const uint32_t length = (static_cast<uint8_t>(song[pos + 4]) << 24) | (static_cast<uint8_t>(song[pos + 5]) << 16)
                                | (static_cast<uint8_t>(song[pos + 6]) << 8) | static_cast<uint8_t>(song[pos + 7]);
        ASSERT_LE(pos + 10 + length, 10 + size) << id.constData();
        EXPECT_EQ(song[pos + 10], '\0') << "encoding of " << id.constData();
        // The length counts the encoding byte too: a frame of length 5 has four bytes of text,
        // starting at pos + 11.
        texts.insert(id, song.mid(pos + 11, length - 1));
        pos += 10 + length;
    }
    // QMap keeps its keys sorted, so the order of the frames in the song does not matter here.
    EXPECT_EQ(texts.keys(), (QList<QByteArray>{"TALB", "TIT2", "TPE1", "TYER"}));
    EXPECT_FALSE(texts.value("TIT2").isEmpty());
    EXPECT_EQ(texts.value("TYER").size(), 4);

    // Right after the tag: an MPEG-1 Layer III frame header, and the next one a frame later.
    const auto at = [&](uint32_t i) { return static_cast<uint8_t>(song[i]); };
    const uint32_t first = 10 + size;
    EXPECT_EQ(at(first), 0xff);
    // The mask drops the lowest bit, which tells whether a checksum follows, so 0xfa and 0xfb are
    // both accepted.
    EXPECT_EQ(at(first + 1) & 0xfe, 0xfa); // sync, MPEG-1, Layer III
    // Integer division: 18432000 / 44100 gives 417, the length of an unpadded frame at 128 kbit/s
    // and 44.1 kHz. The audio must divide evenly by it, so one padded frame of 418 bytes would
    // fail the next check.
    const uint32_t frameBytes = 144 * 128000 / 44100;
    ASSERT_EQ((song.size() - first) % frameBytes, 0u);
    EXPECT_EQ(at(first + frameBytes), 0xff);
    EXPECT_EQ(at(first + frameBytes + 1) & 0xfe, 0xfa);
}

} // namespace

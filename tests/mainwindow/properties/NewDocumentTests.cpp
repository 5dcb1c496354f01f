// Names of new documents, the following file name, phrases as stored and the pending item.
#include "TestEnvironment.h"
#include "common/ShellNewMenu.h"
#include "mainwindow/properties/NewDocument.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// One row of the table: the wanted name and extension, the names already in the folder, and the
// expected outcome. An empty file means that no path may be returned.
struct NameCase {
    const char* name;
    const char* ext;
    QStringList taken;
    TNewNameResult result;
    const char* file; // the free name in the folder
};

TEST(FindFreeNewFileNameTest, FollowsTheNumberingAndRefusesWhatIsNoFileName)
{
    kvtest::ScopedHome home;
    const QString folder = home.path() + QStringLiteral("/Ablage");
    // The folder has to exist, or each row would end in NoFolder before its name was looked at.
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList upTo1000{QStringLiteral("Brief.doc")};
    // With Brief.doc itself these are 1000 taken names. The search then still finds
    // Brief_1001.doc; once that is taken too it gives up with AllTaken, so 1001 is the last number
    // tried.
    for (int n = 2; n <= 1000; ++n)
        upTo1000 << QStringLiteral("Brief_%1.doc").arg(n);
    QStringList all = upTo1000;
    all << QStringLiteral("Brief_1001.doc");
    const QString umlauts = QString(124, QChar(0xE4)); // 248 bytes in UTF-8
    // An extension already present is not added twice, whatever its case: BRIEF.DOC stays as it
    // is. A different one stays part of the name, and the number goes before it, as in
    // Brief_2.txt.doc.
    const NameCase cases[] = {
        {"Brief", ".doc", {}, TNewNameResult::Free, "Brief.doc"},
        {"Brief", ".doc", {"Brief.doc"}, TNewNameResult::Free, "Brief_2.doc"},
        {"Brief", ".doc", {"Brief.doc", "Brief_2.doc"}, TNewNameResult::Free, "Brief_3.doc"},
        {"Brief.doc", ".doc", {}, TNewNameResult::Free, "Brief.doc"},
        {"BRIEF.DOC", ".doc", {}, TNewNameResult::Free, "BRIEF.DOC"},
        {"Brief.txt", ".doc", {}, TNewNameResult::Free, "Brief.txt.doc"},
        {"Brief.txt", ".doc", {"Brief.txt.doc"}, TNewNameResult::Free, "Brief_2.txt.doc"},
        {"Brief", "", {}, TNewNameResult::Free, "Brief"},
        {"Rechnung März", ".txt", {}, TNewNameResult::Free, "Rechnung März.txt"},
        {"Brief", ".doc", upTo1000, TNewNameResult::Free, "Brief_1001.doc"},
        {"Brief", ".doc", all, TNewNameResult::AllTaken, ""},
        {"", ".doc", {}, TNewNameResult::NoName, ""},
        {"a/b", ".doc", {}, TNewNameResult::BadName, ""},
        {"../Brief", ".doc", {}, TNewNameResult::BadName, ""},
        {".", ".doc", {}, TNewNameResult::BadName, ""},
        {"..", "", {}, TNewNameResult::BadName, ""},
        {"Brief", ".d/c", {}, TNewNameResult::BadName, ""},
    };
    for (const NameCase& c : cases) {
        const QSet<QString> taken(c.taken.begin(), c.taken.end());
        QString path;
        // Replaces the look at the disk, so a thousand taken names need no files. It receives full
        // paths and compares the file name alone.
        const auto exists = [&](const QString& p) { return taken.contains(QFileInfo(p).fileName()); };
        const TNewNameResult result =
            FindFreeNewFileName(QString::fromUtf8(c.name), folder, QString::fromUtf8(c.ext), path, exists);
        EXPECT_EQ(result, c.result) << c.name;
        // On a refusal the path must be empty, so a caller cannot go on with a half-built name.
        EXPECT_EQ(path, *c.file ? folder + u'/' + QString::fromUtf8(c.file) : QString()) << c.name;
    }

    QString path;
    // A zero character inside the name is refused, as the system would end the name there.
    EXPECT_EQ(FindFreeNewFileName(QStringLiteral("Bri") + QChar(0) + QStringLiteral("ef"), folder, ".doc", path),
              TNewNameResult::BadName);
    // The longest candidate (with _1001 and the extension) must fit into 255 bytes.
    EXPECT_EQ(FindFreeNewFileName(QString(246, u'x'), folder, ".doc", path), TNewNameResult::Free);
    // 246 bytes plus five for _1001 and four for .doc make 255, which just fits; 247 make 256. The
    // name is refused although it would fit without a number.
    EXPECT_EQ(FindFreeNewFileName(QString(247, u'x'), folder, ".doc", path), TNewNameResult::TooLong);
    // The limit counts bytes: 124 characters take 248 bytes, and with the nine more that makes
    // 257.
    EXPECT_EQ(FindFreeNewFileName(umlauts, folder, ".doc", path), TNewNameResult::TooLong);
    // Never the current folder, never a folder that is gone.
    EXPECT_EQ(FindFreeNewFileName("Brief", QString(), ".doc", path), TNewNameResult::NoFolder);
    EXPECT_EQ(FindFreeNewFileName("Brief", folder + "/weg", ".doc", path), TNewNameResult::NoFolder);
    // A plain file in the place of the folder counts as no folder.
    ASSERT_TRUE(kvtest::WriteTextFile(folder + "/datei", "x"));
    EXPECT_EQ(FindFreeNewFileName("Brief", folder + "/datei", ".doc", path), TNewNameResult::NoFolder);
}

TEST(FindFreeNewFileNameTest, RealEntriesOfAnyKindAreTaken)
{
    kvtest::ScopedHome home;
    // The closing slash is deliberate input: the path returned must not contain a second one.
    const QString folder = home.path() + QStringLiteral("/Ablage/");
    ASSERT_TRUE(QDir().mkpath(folder + "Brief_2.doc")); // a folder takes the name too
    // An existence test that follows links reports a dangling one as absent, so the link itself
    // has to be noticed.
    ASSERT_TRUE(QFile::link(folder + "nirgends", folder + "Brief.doc")); // so does a dangling link
    QString path;
    EXPECT_EQ(FindFreeNewFileName("Brief", folder, ".doc", path), TNewNameResult::Free);
    EXPECT_EQ(path, folder + "Brief_3.doc");
}

TEST(NewDocumentRulesTest, FileNameFollowsTheDescriptionWithoutForbiddenCharacters)
{
    EXPECT_EQ(FollowingFileName(QStringLiteral("Rechnung März"), ".txt"), QStringLiteral("Rechnung März.txt"));
    // The dot is dropped along with the forbidden characters, so v1.2 becomes v12 and the one dot
    // left is that of the extension.
    EXPECT_EQ(FollowingFileName(QStringLiteral("v1.2 <a/b>?*|\"\\"), ".odt"), QStringLiteral("v12 ab.odt"));
    EXPECT_EQ(FollowingFileName(QString(), ".kpl"), QStringLiteral(".kpl"));
}

TEST(NewDocumentRulesTest, PhrasesAreTrimmedSortedAndOncePerSpelling)
{
    // Of several spellings the first one stays: Alpha over alpha, beta over BETA. Case is ignored
    // for umlauts too, and Ärger sorts behind gamma.
    EXPECT_EQ(NormalisedPhrases({" beta ", "Alpha", "", "   ", "alpha", "BETA", "gamma", "Ärger", "ärger"}),
              (QStringList{"Alpha", "beta", "gamma", "Ärger"}));
    EXPECT_TRUE(NormalisedPhrases({}).isEmpty());
}

// A chosen template supplies all three values. Without one the kind decides, and for a copy the
// extension comes from the source file.
TEST(NewDocumentRulesTest, ThePendingItemComesFromTheTemplateOrTheKind)
{
    const TShellNewItem chosen(".odt", "Brief", "/vorlagen/Brief.odt");
    // source matters for kind 4. Its extension is the part from the last dot with its case kept,
    // so Bericht.final.PDF gives .PDF, while .profil counts as a name without extension.
    struct Case {
        const TShellNewItem* item;
        uint8_t kind;
        QString source;
        TPendingItemSpec wanted;
    } cases[] = {
        {&chosen, 1, {}, {".odt", "Brief", "/vorlagen/Brief.odt"}},
        {nullptr, 2, {}, {".png", "Gescanntes Dokument", {}}},
        {nullptr, 3, {}, {".kpl", "Play-List", {}}},
        {nullptr, 1, {}, {".kpl", "Play-List", {}}}, // the change mode's item is never used
        {nullptr, 4, "/a/Bericht.final.PDF", {".PDF", "Copy", {}}},
        {nullptr, 4, "/a/.profil", {"", "Copy", {}}},
    };
    for (const Case& c : cases) {
        const TPendingItemSpec wanted = PendingItemSpec(c.item, c.kind, ".png", c.source, "Gescanntes Dokument");
        EXPECT_EQ(wanted.Extension, c.wanted.Extension) << int(c.kind);
        EXPECT_EQ(wanted.FileTypeName, c.wanted.FileTypeName) << int(c.kind);
        EXPECT_EQ(wanted.TemplatePath, c.wanted.TemplatePath) << int(c.kind);
    }
    // The slash is added once and not doubled, and an empty folder stays empty instead of turning
    // into the root.
    EXPECT_EQ(FolderCaption("/a/b"), QStringLiteral("/a/b/"));
    EXPECT_EQ(FolderCaption("/a/b/"), QStringLiteral("/a/b/"));
    EXPECT_EQ(FolderCaption(QString()), QString());
}

} // namespace

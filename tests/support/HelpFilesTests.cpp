// Where the built-in help archives are written and which one a language opens.
#include "TestEnvironment.h"
#include "support/HelpArchive.h"
#include "support/HelpFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks in temporary folders that PrepareHelpFolder chooses a folder for the German and English
// archives and fills it, and that HelpArchiveFile then finds the archive for a language there. The
// lookup works on the files present in the folder, so preparing it comes first.
bool HasBothArchives(const QString& folder)
{
    return QFileInfo(folder + QStringLiteral("/Help_DEU.zip")).isFile() &&
           QFileInfo(folder + QStringLiteral("/Help_ENG.zip")).isFile();
}

TEST(HelpFilesTest, WritesTheArchivesWhereTheyMayGo)
{
    QTemporaryDir root;
    const QString app = root.path() + QStringLiteral("/app dir #1/");
    const QString temp = root.path() + QStringLiteral("/temp/");
    ASSERT_TRUE(QDir().mkpath(app));
    // A program folder below a regular file cannot be made, even by root.
    ASSERT_TRUE(kvtest::WriteTextFile(root.path() + QStringLiteral("/plain"), "x"));
    const QString unwritable = root.path() + QStringLiteral("/plain/app/");

    EXPECT_EQ(PrepareHelpFolder(app, temp, false), app);
    EXPECT_TRUE(HasBothArchives(app));
    EXPECT_FALSE(HasBothArchives(temp));

    const QString cdApp = root.path() + QStringLiteral("/cd/");
    ASSERT_TRUE(QDir().mkpath(cdApp));
    EXPECT_EQ(PrepareHelpFolder(cdApp, temp, true), temp);
    EXPECT_FALSE(HasBothArchives(cdApp)); // never written to the CD
    EXPECT_TRUE(HasBothArchives(temp));

    const QString temp2 = root.path() + QStringLiteral("/temp2/");
    // A new temporary folder is used because temp already holds both archives from the call before
    // and would prove nothing.
    EXPECT_EQ(PrepareHelpFolder(unwritable, temp2, false), temp2);
    EXPECT_TRUE(HasBothArchives(temp2));

    // The written archives are the built-in ones, each with its index page.
    for (const char* lang : {"DEU", "ENG"}) {
        THelpArchive reader;
        QByteArray page;
        EXPECT_EQ(reader.Read(app + QStringLiteral("Help_%1.zip").arg(QLatin1String(lang)), QStringLiteral("Index.htm"),
                              page),
                  THelpRead::Ok);
        EXPECT_TRUE(page.contains("<a name=\"index\">"));
    }
}

TEST(HelpFilesTest, KeepsAnArchiveThatIsThere)
{
    QTemporaryDir root;
    const QString app = root.path() + u'/';
    ASSERT_TRUE(kvtest::WriteTextFile(app + QStringLiteral("Help_DEU.zip"), "updated help"));
    PrepareHelpFolder(app, app + QStringLiteral("t/"), false);
    // The text is no zip archive, so its survival shows that the presence of the file is enough to
    // keep it, whatever it contains.
    EXPECT_EQ(kvtest::ReadTextFile(app + QStringLiteral("Help_DEU.zip")), "updated help");
}

TEST(HelpFilesTest, ALanguageWithoutArchiveFallsBackToEnglish)
{
    QTemporaryDir root;
    const QString folder = root.path() + u'/';
    // Program folder and temporary folder are the same here, so the archives land in this folder
    // whichever of the two is chosen.
    PrepareHelpFolder(folder, folder, false);
    EXPECT_EQ(HelpArchiveFile(folder, QStringLiteral("DEU")), folder + QStringLiteral("Help_DEU.zip"));
    EXPECT_EQ(HelpArchiveFile(folder, QStringLiteral("FRA")), folder + QStringLiteral("Help_ENG.zip"));
    EXPECT_EQ(HelpArchiveFile(folder, QString()), folder + QStringLiteral("Help_ENG.zip"));
    ASSERT_TRUE(kvtest::WriteTextFile(folder + QStringLiteral("Help_FRA.zip"), "downloaded"));
    // The same question had another answer before the file was written, so the folder has to be
    // looked at on each call and not just once.
    EXPECT_EQ(HelpArchiveFile(folder, QStringLiteral("FRA")), folder + QStringLiteral("Help_FRA.zip"));
}

} // namespace

// The New menu over a real templates folder, and documents made from its templates.
#include "TestEnvironment.h"
#include "common/ShellNewMenu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using kvtest::ReadTextFile;
using kvtest::ScopedHome;
using kvtest::WriteTextFile;

// "caption" for a template, "caption/" followed by its children in brackets for a sub-menu.
QString Describe(const QList<TShellNewEntry>& entries)
{
    QStringList parts;
    for (const TShellNewEntry& e : entries) {
        // An entry with an Item is a template; one without is a sub-menu, whose children go
        // through this same function. "Brief" with ".odt" becomes "Brief|.odt", and a template
        // without an extension keeps the bare bar, as in "Ohne Endung|".
        if (e.Item)
            parts << e.Caption + QLatin1Char('|') + e.Item->Extension();
        else
            parts << e.Caption + QStringLiteral("/[") + Describe(e.Children) + QLatin1Char(']');
    }
    return parts.join(QLatin1Char(' '));
}

class ShellNewMenuTest : public ::testing::Test {
protected:
    // home stands before folder because members are initialised in this order and folder is built
    // from home.path(). Only the path is made here, not the directory.
    ScopedHome home;
    QString folder = QDir(home.path()).filePath(QStringLiteral("Vorlagen"));
    QString File(const QString& name) const { return QDir(folder).filePath(name); }
};

TEST_F(ShellNewMenuTest, ListsRegularFilesSortedWithSubMenusAndLeavesOutTheRest)
{
    // The names mix upper and lower case to pin the order archiv, Brief, Ohne, Verweis, zettel;
    // byte order would put archiv and zettel after the capitals. Büro is expected before archiv,
    // so sub-menus stand ahead of templates.
    ASSERT_TRUE(WriteTextFile(File("zettel.txt"), "z"));
    ASSERT_TRUE(WriteTextFile(File("Brief.odt"), "b"));
    // Only the last suffix counts as the extension, so the caption keeps "archiv.tar".
    ASSERT_TRUE(WriteTextFile(File("archiv.tar.gz"), "a"));
    ASSERT_TRUE(WriteTextFile(File("Ohne Endung"), ""));
    ASSERT_TRUE(WriteTextFile(File(".versteckt.txt"), "h"));
    ASSERT_TRUE(WriteTextFile(File("alt.txt~"), "o"));
    ASSERT_TRUE(WriteTextFile(File("Sicherung.bak"), "o"));
    ASSERT_TRUE(WriteTextFile(File("Büro/Rechnung.ods"), "r"));
    ASSERT_TRUE(WriteTextFile(File("Büro/.hidden/x.txt"), "x"));
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Leer")));
    ASSERT_TRUE(WriteTextFile(File(".Versteckt/y.txt"), "y"));
    // The name would pass for a text template, so only the kind of file can keep the FIFO out of
    // the menu.
    ASSERT_EQ(::mkfifo(QFile::encodeName(File("rohr.txt")).constData(), 0600), 0);
    // Links are judged by what they lead to: the one to a regular file is listed under its own
    // name, while those to a FIFO and to nothing are left out.
    ASSERT_TRUE(QFile::link(File("Brief.odt"), File("Verweis.odt")));
    ASSERT_TRUE(QFile::link(File("rohr.txt"), File("Rohrverweis.txt")));
    ASSERT_TRUE(QFile::link(File("fehlt.txt"), File("Ins Leere.txt")));
    // This link leads back to the templates folder itself, so a walk that followed it would
    // descend into the same folder again and again.
    ASSERT_TRUE(QFile::link(folder, File("Schleife")));

    TShellNewMenu menu(folder);
    menu.Rebuild();
    EXPECT_EQ(Describe(menu.Entries()),
              QStringLiteral("Büro/[Rechnung|.ods] archiv.tar|.gz Brief|.odt Ohne Endung| Verweis|.odt zettel|.txt"));
    const TShellNewItem& brief = *menu.Entries().at(2).Item;
    EXPECT_EQ(brief.FileTypeName(), QStringLiteral("Brief"));
    EXPECT_EQ(brief.TemplatePath(), File("Brief.odt"));
}

TEST_F(ShellNewMenuTest, AnEmptyOrMissingFolderGivesNoEntries)
{
    TShellNewMenu missing(folder);
    missing.Rebuild();
    EXPECT_TRUE(missing.Entries().isEmpty());
    // Three folders nested in each other hold no template, so dropping only the innermost one
    // would still leave "nur" as an empty sub-menu.
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("nur/leere/Ordner")));
    TShellNewMenu empty(folder);
    empty.Rebuild();
    EXPECT_TRUE(empty.Entries().isEmpty());
    // QDir takes an empty path for the working directory, so no folder has to be a case of its own
    // or the menu would list whatever lies there.
    TShellNewMenu none{QString()};
    none.Rebuild();
    EXPECT_TRUE(none.Entries().isEmpty());
}

TEST_F(ShellNewMenuTest, TheUserFolderComesFromUserDirsElseTemplatesInHome)
{
    EXPECT_EQ(TShellNewMenu::UserTemplatesFolder(), QDir(home.path()).filePath(QStringLiteral("Templates")));
    const QString dirs = QDir(home.configHome()).filePath(QStringLiteral("user-dirs.dirs"));
    ASSERT_TRUE(WriteTextFile(dirs, "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n"));
    // The setting is read at the time of the call: the same static function gives a new answer
    // after each change of the file.
    EXPECT_EQ(TShellNewMenu::UserTemplatesFolder(), folder);
    // Naming the home folder switches the templates off.
    ASSERT_TRUE(WriteTextFile(dirs, "XDG_TEMPLATES_DIR=\"$HOME/\"\n"));
    // The slash after $HOME must not hide that this is the home folder. The empty result is the
    // value for which a menu has no entries.
    EXPECT_EQ(TShellNewMenu::UserTemplatesFolder(), QString());
}

TEST_F(ShellNewMenuTest, CreatingCopiesTheTemplateWithoutItsModeAndNeverReplaces)
{
    ASSERT_TRUE(WriteTextFile(File("Skript.sh"), "#!/bin/sh\necho hallo\n"));
    // The template gets execute rights for owner, group and others, so a copy that carried the
    // mode along would show up in isExecutable() below.
    ASSERT_TRUE(QFile::setPermissions(File("Skript.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                            QFile::ExeGroup | QFile::ExeOther));
    const TShellNewItem item(QStringLiteral(".sh"), QStringLiteral("Skript"), File("Skript.sh"));
    const QString target = QDir(home.path()).filePath(QStringLiteral("Neu.sh"));
    QString error;
    ASSERT_TRUE(item.CreateFile(target, error)) << error.toStdString();
    EXPECT_EQ(ReadTextFile(target), QByteArray("#!/bin/sh\necho hallo\n"));
    EXPECT_FALSE(QFileInfo(target).isExecutable());

    // An existing name, also a link to elsewhere, stays as it is.
    ASSERT_TRUE(WriteTextFile(target, "alt"));
    EXPECT_FALSE(item.CreateFile(target, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadTextFile(target), QByteArray("alt"));
    const QString outside = QDir(home.path()).filePath(QStringLiteral("draussen.txt"));
    const QString link = QDir(home.path()).filePath(QStringLiteral("Verweis.sh"));
    // The link dangles, so QFileInfo::exists() is false for it, and an ordinary open for writing
    // would create draussen.txt through it. The refusal must therefore rest on the name itself
    // being taken.
    ASSERT_TRUE(QFile::link(outside, link));
    EXPECT_FALSE(item.CreateFile(link, error));
    EXPECT_FALSE(QFileInfo::exists(outside));

    // No template: an empty file.
    const TShellNewItem blank(QStringLiteral(".txt"), QStringLiteral("Text"));
    const QString empty = QDir(home.path()).filePath(QStringLiteral("leer.txt"));
    ASSERT_TRUE(blank.CreateFile(empty, error));
    EXPECT_EQ(QFileInfo(empty).size(), 0);
}

TEST_F(ShellNewMenuTest, ATemplateThatBecameAFifoOrVanishedLeavesNoFile)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    // Opening a FIFO for reading normally blocks until a writer comes, so CreateFile has to turn
    // it down without waiting for data.
    ASSERT_EQ(::mkfifo(QFile::encodeName(File("rohr.txt")).constData(), 0600), 0);
    QString error;
    const QString target = QDir(home.path()).filePath(QStringLiteral("neu.txt"));
    // The item is built directly, past the menu's own filter, which stands for a template that
    // changed after the menu was built.
    const TShellNewItem fifo(QStringLiteral(".txt"), QStringLiteral("rohr"), File("rohr.txt"));
    EXPECT_FALSE(fifo.CreateFile(target, error));
    EXPECT_FALSE(QFileInfo::exists(target));
    const TShellNewItem gone(QStringLiteral(".txt"), QStringLiteral("weg"), File("weg.txt"));
    EXPECT_FALSE(gone.CreateFile(target, error));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(ShellNewMenuTest, AFolderWithoutWriteRightsGivesTheSystemsReason)
{
    // Root is not held back by permission bits, so the refusal tested here would not happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes everywhere";
    ASSERT_TRUE(WriteTextFile(File("gross.bin"), QByteArray(200000, 'x')));
    const QString sub = QDir(home.path()).filePath(QStringLiteral("ziel"));
    ASSERT_TRUE(QDir().mkpath(sub));
    // Read and execute rights stay, so the folder can still be entered and listed for the
    // isEmpty() check; only adding a name to it fails, with EACCES.
    ASSERT_TRUE(QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner));
    const TShellNewItem item(QStringLiteral(".bin"), QStringLiteral("gross"), File("gross.bin"));
    QString error;
    EXPECT_FALSE(item.CreateFile(QDir(sub).filePath(QStringLiteral("x.bin")), error));
    // The expected text comes from strerror() in this same process, so the check does not depend
    // on the language of the system's messages.
    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(EACCES)))) << error.toStdString();
    EXPECT_TRUE(QDir(sub).isEmpty());
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

// The installation's pure parts: Exec quoting, the desktop entries (checked by
// desktop-file-validate), the refused folders, the whole-folder guard, Ref.txt and the bonus
// and mail addresses.
#include "TestEnvironment.h"
#include "common/StartupGlobals.h"
#include "support/DesktopEntry.h"
#include "support/InstallFolders.h"
#include "support/RefFile.h"
#include "support/WebAddresses.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Checks the functions that build texts and judge paths for an installation, without installing
// anything. Desktop entries come first, from the quoting of one argument to a written file; then
// the folders refused as a target or kept at removal; then the reference file and the web and mail
// addresses. Addresses are mostly checked by parsing them again with QUrl, so a missing escape
// shows up as a changed value. Tests that need files make them below the home folder of the
// fixture.
TEST(DesktopExecTest, ArgumentsAreQuotedByTheDesktopEntryRules)
{
    // Two layers apply in turn, first the quoting of Exec and then the string escaping of the
    // file. A dollar sign becomes \$ and then \\$, and one backslash becomes two and then four.
    // The percent sign is doubled instead, because %f and its like are field codes that a launcher
    // would replace.
    struct Case {
        const char* argument;
        const char* value; // as it stands in the file
    } const cases[] = {
        {"/opt/kartov", "\"/opt/kartov\""},
        {"/home/a b/kartovia", "\"/home/a b/kartovia\""},
        // The backslash before ", $ and ` is itself escaped for the file's string rule.
        {"say \"hi\"", "\"say \\\\\"hi\\\\\"\""},
        {"$HOME", "\"\\\\$HOME\""},
        {"`id`", "\"\\\\`id\\\\`\""},
        {"100%", "\"100%%\""},
        {"%f", "\"%%f\""},
        // A quoted backslash is \\, and the file's own string escape doubles both.
        {"a\\b", "\"a\\\\\\\\b\""},
        {"/h", "\"/h\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(DesktopExecArgument(QString::fromUtf8(c.argument)), QString::fromUtf8(c.value));
    }
    // Each part is quoted by itself, with one space between them.
    EXPECT_EQ(DesktopExecLine(QStringLiteral("/p q/kartovia"), {QStringLiteral("/h")}),
              QStringLiteral("\"/p q/kartovia\" \"/h\""));
}

// The tests rely on the code under test taking home.path() for the user's home folder; the cases
// of refused folders make no sense without that.
class DesktopEntryTest : public ::testing::Test {
protected:
    kvtest::ScopedHome home;
};

TEST_F(DesktopEntryTest, WrittenEntriesPassTheValidatorAndCarryOurKey)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // Without the tool the test fails; it is not skipped.
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (desktop-file-utils) is needed";
    // This name needs both layers of quoting at once. Its \t is a backslash followed by a letter,
    // which the string rule of the file would read as a tab if it were left unescaped.
    const QString folder = home.path() + QStringLiteral("/Programme mit $ und \"Quote\" 100%/Kar\\tov/");
    ASSERT_TRUE(QDir().mkpath(folder));
    const TDesktopEntry entry{QStringLiteral("Kartovia Hilfe"), folder + QStringLiteral("kartovia"),
                              {QStringLiteral("/h")}, folder + QStringLiteral("kartovia.png"), folder};
    const QString file = home.path() + QStringLiteral("/Kartovia Help.desktop");
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                      QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(WriteDesktopEntry(file, entry, mode));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The mask removes the file type bits. What remains is read, write and execute for the owner
    // (7) and read and execute for group and others (5 and 5).
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    QProcess check;
    check.start(validator, {file});
    ASSERT_TRUE(check.waitForFinished(20000));
    // The readAll() in the message runs only when the comparison fails, so after a success the
    // output is still there for the next check.
    EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
    EXPECT_EQ(check.readAllStandardOutput().trimmed(), QByteArray()) << "no hints or warnings either";
    EXPECT_TRUE(IsOurDesktopEntry(file));
    // Rewriting replaces the entry as a whole.
    TDesktopEntry other = entry;
    other.Arguments.clear();
    ASSERT_TRUE(WriteDesktopEntry(file, other, mode));
    // The new entry is shorter, so a leftover from the old one would be found here.
    EXPECT_FALSE(kvtest::ReadTextFile(file).contains("/h"));

    const QString foreign = home.path() + QStringLiteral("/Kartovia.desktop");
    ASSERT_TRUE(kvtest::WriteTextFile(foreign, "[Desktop Entry]\nType=Application\nName=K\nExec=k\n"));
    // A complete entry, but without our key, is not ours whatever its file name says. Neither is a
    // file that does not exist.
    EXPECT_FALSE(IsOurDesktopEntry(foreign));
    EXPECT_FALSE(IsOurDesktopEntry(home.path() + QStringLiteral("/none.desktop")));
}

TEST_F(DesktopEntryTest, RefusedFoldersAndWhatMayBeChosen)
{
    const QString h = home.path();
    ASSERT_TRUE(QDir().mkpath(h + QStringLiteral("/Desktop")));
    ASSERT_TRUE(QDir().mkpath(h + QStringLiteral("/real")));
    ASSERT_TRUE(QFile::link(h, h + QStringLiteral("/real/back-home")));
    // Some folders are refused only themselves, others with what lies below: Desktop is refused
    // and Desktop/Kartov allowed, whereas /etc/Kartov is refused too. A path is judged by where it
    // leads, so a closing slash, a .. or the link back-home makes no difference. It need not
    // exist: real/new is not made here and still gets its answer.
    struct Case {
        QString folder;
        bool refused;
    } const cases[] = {
        {QStringLiteral("/"), true},
        {h, true},
        {h + u'/', true},
        {QFileInfo(h).absolutePath(), true}, // an ancestor of the home folder
        {h + QStringLiteral("/.local/share"), true},
        {h + QStringLiteral("/.config"), true},
        {h + QStringLiteral("/.cache"), true},
        {h + QStringLiteral("/run"), true},
        {h + QStringLiteral("/Desktop"), true},
        {h + QStringLiteral("/Documents"), true},
        {h + QStringLiteral("/real/back-home"), true}, // the home folder through a link
        {h + QStringLiteral("/real/../.config/"), true},
        {QStringLiteral("/usr"), true},
        {QStringLiteral("/usr/local/bin/Kartov"), true},
        {QStringLiteral("/etc/Kartov"), true},
        {QStringLiteral("/tmp"), true},
        {h + QStringLiteral("/.local/share/Kartov"), false},
        {h + QStringLiteral("/Desktop/Kartov"), false},
        {h + QStringLiteral("/real/new/Kartov"), false},
        {QStringLiteral("/opt/Kartov"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(IsRefusedInstallFolder(c.folder), c.refused);
    }
}

TEST_F(DesktopEntryTest, TheWholeFolderGoesOnlyWhenItIsOursAlone)
{
    const QString h = home.path();
    // Returns the folder so that a call can stand inside an expectation. That is why it uses
    // EXPECT: the ASSERT macros return without a value and do not compile in a function that
    // returns one.
    const auto make = [&](const QString& dir, bool marker, bool program) {
        EXPECT_TRUE(QDir().mkpath(dir));
        if (marker) {
            EXPECT_TRUE(WriteInstallMarker(dir));
        }
        if (program) {
            EXPECT_TRUE(kvtest::WriteTextFile(dir + QStringLiteral("/kartovia"), "#!/bin/sh\n"));
        }
        return dir;
    };
    const QString ours = make(h + QStringLiteral("/apps/Kartov"), true, true);
    EXPECT_TRUE(CanRemoveWholeFolder(ours, QStringLiteral("kartovia")));
    EXPECT_TRUE(CanRemoveWholeFolder(ours + u'/', QStringLiteral("kartovia")));
    // Marker and program are both needed; one of them missing is enough to keep the folder.
    EXPECT_FALSE(CanRemoveWholeFolder(make(h + QStringLiteral("/apps/NoMarker"), false, true), QStringLiteral("kartovia")));
    EXPECT_FALSE(CanRemoveWholeFolder(make(h + QStringLiteral("/apps/NoProgram"), true, false), QStringLiteral("kartovia")));
    ASSERT_TRUE(QFile::link(ours, h + QStringLiteral("/apps/Link")));
    // The link leads to a folder that was just found removable, so the link itself must be the
    // cause of the refusal.
    EXPECT_FALSE(CanRemoveWholeFolder(h + QStringLiteral("/apps/Link"), QStringLiteral("kartovia")));
    ASSERT_TRUE(QFile::link(h + QStringLiteral("/apps"), h + QStringLiteral("/linked")));
    // Here the last part is a real folder and the link sits higher up, so looking at the last part
    // alone would miss it.
    EXPECT_FALSE(CanRemoveWholeFolder(h + QStringLiteral("/linked/Kartov"), QStringLiteral("kartovia")));
    // The home folder itself, even with our marker and a program in it.
    make(h, true, true);
    EXPECT_FALSE(CanRemoveWholeFolder(h, QStringLiteral("kartovia")));
    // QDir takes an empty path for the current directory, so an empty one must be refused before
    // it is used as a folder.
    EXPECT_FALSE(CanRemoveWholeFolder(QString(), QStringLiteral("kartovia")));
    EXPECT_FALSE(CanRemoveWholeFolder(h + QStringLiteral("/apps/None"), QStringLiteral("kartovia")));
    // A mount point: /proc is one wherever the tests run (and refused besides); /dev/shm too.
    if (QFileInfo(QStringLiteral("/dev/shm")).isDir()) {
        EXPECT_FALSE(CanRemoveWholeFolder(QStringLiteral("/dev/shm"), QStringLiteral("kartovia")));
    }
}

TEST_F(DesktopEntryTest, RefFileGivesItsRefEMail)
{
    const QString dir = home.path() + QStringLiteral("/cd");
    // Without a file there is no value at all, while a file lacking the entry gives an empty
    // string, as two of the cases below expect.
    EXPECT_FALSE(RefEMailOf(dir).has_value());
    struct Case {
        QByteArray content;
        QString expected;
    } const cases[] = {
        {"RefEMail=ref@example.org\r\n", QStringLiteral("ref@example.org")},
        {"Other=x\nrefemail= a=b@example.org \n", QStringLiteral("a=b@example.org")},
        {"Other=x\n", QString()},
        {"RefEMail=h\xe4ndler@example.org\r\n", QStringLiteral("h\u00e4ndler@example.org")}, // Windows-1252
        {"", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        ASSERT_TRUE(kvtest::WriteTextFile(dir + QStringLiteral("/Ref.txt"), c.content));
        const auto value = RefEMailOf(dir);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, c.expected);
    }
}

TEST(WebAddressesTest, BonusAddressValuesReadBackExactly)
{
    struct Case {
        QString language, email;
    } const cases[] = {
        {QStringLiteral("ENG"), QStringLiteral("user@example.org")},
        {QStringLiteral("DEU"), QString()},
        {QStringLiteral("FRA"), QStringLiteral("a+b&c=d#e@x")},
        {QStringLiteral("DAN"), QStringLiteral("j\u00f8rgen.m\u00fcller@b\u00e6r.dk")},
        {QStringLiteral("ESP"), QStringLiteral("x y%20z@example.org")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email.toStdString());
        const QString address = BonusAccountAddress(QLatin1String(BonusServer), c.language, c.email);
        // StrictMode matters: the default mode tolerates and repairs bad characters, which would
        // hide a missing escape.
        const QUrl url(address, QUrl::StrictMode);
        ASSERT_TRUE(url.isValid()) << address.toStdString();
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
        EXPECT_EQ(url.path(), u'/' + c.language + QStringLiteral("/account.asp"));
        const QUrlQuery query(url);
        // In a+b&c=d#e@x an unescaped & would add a second item, and an unescaped # would cut the
        // value off as a fragment.
        EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 1);
        EXPECT_TRUE(query.hasQueryItem(QStringLiteral("email")));
        // The %20 typed into one of the addresses must come back as three characters and not as a
        // space, so its percent sign has to be escaped itself.
        EXPECT_EQ(query.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded), c.email);
    }
    // Pins the exact text, with @ written as %40; reading the value back would accept a plain @ as
    // well.
    EXPECT_EQ(BonusAccountAddress(QLatin1String(BonusServer), QStringLiteral("ENG"), QStringLiteral("u@x")),
              QStringLiteral("https://www.kartovia.example/ENG/account.asp?email=u%40x"));
}

TEST(WebAddressesTest, MailSubjectAndBodyDecodeBack)
{
    struct Case {
        // Prefix and address end up with exactly one space between them, whether the prefix brings
        // it, as in the first case, or not, as in the third. Without an address the subject is the
        // prefix alone, with no space after it.
        QString prefix, email, body, subject;
    } const cases[] = {
        {QStringLiteral("Kartovia-Empfehlung von "), QStringLiteral("a+b&c=d#e@x"),
         QStringLiteral("Tolles Programm! Musst Du haben!"), QStringLiteral("Kartovia-Empfehlung von a+b&c=d#e@x")},
        {QStringLiteral("Kartovia recommendation from"), QString(),
         QStringLiteral("Great program! You must have it: https://www.kartovia.example/?a=1&b=2"),
         QStringLiteral("Kartovia recommendation from")},
        {QStringLiteral("Anbefaling fra"), QStringLiteral("s\u00f8ren@b\u00e6r.dk"), QStringLiteral("50% \u00e6\u00f8\u00e5\n"),
         QStringLiteral("Anbefaling fra s\u00f8ren@b\u00e6r.dk")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject.toStdString());
        const QUrl url(RecommendationMailAddress(c.prefix, c.email, c.body), QUrl::StrictMode);
        ASSERT_TRUE(url.isValid());
        EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
        // The path of a mailto address is its recipient, which is left open here.
        EXPECT_TRUE(url.path().isEmpty());
        const QUrlQuery query(url);
        // The body that contains ?a=1&b=2 would bring in a third item if its & were not escaped.
        EXPECT_EQ(query.queryItems().size(), 2);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), c.subject);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), c.body);
    }
}

} // namespace

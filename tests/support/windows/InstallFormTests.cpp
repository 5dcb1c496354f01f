// The installation window offscreen in a temporary home: the boxes, the chooser, a program
// replaced, a copy that fails, an unwritable config folder, Ref.txt and the refused folders.
#include "TestEnvironment.h"
#include "common/KvUTIL.h"
#include "common/LangScript.h"
#include "common/Messages.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "support/DesktopEntry.h"
#include "support/InstallFolders.h"
#include "support/windows/InstallFenster.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

namespace {

// Fixture that runs the installation window against a temporary home, so folders, desktop entries
// and settings of the real user stay untouched. Form builds a window that copies a small script
// instead of the running program and collects its messages in told instead of showing them. Tests
// set the fields, click the start button and compare files, globals and told; ExpectNothingWritten
// is the common check for installations that were refused.
class InstallFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<kvtest::ScopedHome>();
        // The settings are global, so they start from their defaults in each test.
        // ExpectNothingWritten relies on this when it wants an empty EMail.
        Optionen = TOptionen{};
        units = std::make_unique<ProgramUnits>();
        Optionen.Language = QStringLiteral("DEU");
        // The messages follow Optionen.Language, so the language has to be set first. Tests
        // compare with the loaded message variables and, in the desktop entry, with the German
        // name.
        LoadMessages();
        savedAppDir = AppDir;
        savedWinDir = WinDir;
        // Stands for the folder the installation is started from. Ref.txt is looked for here and
        // not in the target folder.
        AppDir = home->path() + QStringLiteral("/cd/");
        ASSERT_TRUE(QDir().mkpath(AppDir));
        program = home->path() + QStringLiteral("/build/kartovia");
        ASSERT_TRUE(kvtest::WriteTextFile(program, "#!/bin/sh\necho new\n"));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // This global outlives a test. An old value would make a refused installation look like a
        // finished one.
        InstalledExeName.clear();
    }
    void TearDown() override
    {
        AppDir = savedAppDir;
        WinDir = savedWinDir;
        // Taken down in the reverse order of SetUp, so the temporary home is still there while the
        // units are destroyed.
        units.reset();
        home.reset();
    }
    std::unique_ptr<TInstallForm> Form()
    {
        auto form = std::make_unique<TInstallForm>(nullptr);
        form->ProgramFile = program;
        // The texts go into a list, so no message box waits for a click, and a test can check the
        // number of messages as well as their wording.
        form->Inform = [this](const QString& text) { told << text; };
        return form;
    }
    QString DesktopEntry() const { return PathJoin(DesktopDir, QLatin1String(DesktopEntryName)); }
    QString MenuFolder() const { return home->dataHome() + QStringLiteral("/applications/Kartovia"); }
    // Nothing of an installation anywhere.
    void ExpectNothingWritten(const TInstallForm& form)
    {
        EXPECT_FALSE(form.InstallRun);
        EXPECT_TRUE(form.StartButton->isEnabled());
        EXPECT_TRUE(form.StatusLabel->text().isEmpty());
        EXPECT_FALSE(QFile::exists(DesktopEntry()));
        EXPECT_FALSE(QFileInfo::exists(MenuFolder()));
        EXPECT_TRUE(Optionen.EMail.isEmpty());
        EXPECT_TRUE(InstalledExeName.isEmpty());
    }

    std::unique_ptr<kvtest::ScopedHome> home;
    std::unique_ptr<ProgramUnits> units;
    QString savedAppDir, savedWinDir, program;
    QStringList told;
};

TEST_F(InstallFormTest, ProposesTheDataFolderAndTheChoosersFolderPlusKartov)
{
    auto form = Form();
    EXPECT_EQ(form->OrdnerEdit->text(), home->dataHome() + QStringLiteral("/Kartov"));
    EXPECT_TRUE(form->DesktopCB->isChecked());
    EXPECT_TRUE(form->StartMenuCB->isChecked());
    EXPECT_FALSE(form->InstallRun);
    QString asked;
    // The chooser is replaced by a function that notes the folder and caption it was given and
    // answers at once. The first argument must be the folder now in the edit field.
    form->ChooseFolder = [&](const QString& initial, const QString& caption, const QString&, const QString&,
                             const QString&) {
        asked = initial + u'|' + caption;
        return home->path() + QStringLiteral("/Apps");
    };
    form->OrdnerWaehlenButton->click();
    EXPECT_EQ(asked, home->dataHome() + QStringLiteral("/Kartov|") + Message95);
    // The chosen folder is a parent: /Apps becomes /Apps/Kartov, so the program gets a folder of
    // its own.
    EXPECT_EQ(form->OrdnerEdit->text(), home->path() + QStringLiteral("/Apps/Kartov"));
    // An empty string is what a cancelled choice returns. The field must then keep its text and
    // not end up as a bare /Kartov.
    form->ChooseFolder = [](const QString&, const QString&, const QString&, const QString&, const QString&) {
        return QString();
    };
    form->OrdnerWaehlenButton->click();
    EXPECT_EQ(form->OrdnerEdit->text(), home->path() + QStringLiteral("/Apps/Kartov"));

    QStringList help;
    QObject::connect(form.get(), &TInstallForm::HelpRequested,
                     [&](const QString& page, const QString& anchor) { help << page + u'#' + anchor; });
    form->HilfeButton->click();
    // The page comes before the # and is empty here, which means the start page; the anchor after
    // it is the form's entry in the help.
    EXPECT_EQ(help, QStringList{QStringLiteral("#InstallForm")});
}

TEST_F(InstallFormTest, InstallsWithTheShortcutsAsked)
{
    struct Case {
        bool desktop, menu;
    } const cases[] = {{true, true}, {false, false}, {true, false}, {false, true}};
    // The rounds run in one fixture, so each has to clear away what the one before left. Otherwise
    // the round without shortcuts would find those of the first round and fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.desktop << c.menu);
        // The data folder holds the installed program and also the menu entries below
        // applications, so one call removes both. The desktop entry lies elsewhere and is removed
        // by itself.
        QDir(home->dataHome()).removeRecursively();
        QFile::remove(DesktopEntry());
        auto form = Form();
        const QString folder = home->dataHome() + QStringLiteral("/Kartov");
        form->DesktopCB->setChecked(c.desktop);
        form->StartMenuCB->setChecked(c.menu);
        form->EMailEdit->setText(QStringLiteral("user@example.org"));
        form->StartButton->click();
        // A successful installation reports through the status label alone. Any text in told is a
        // failure and is printed.
        EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
        EXPECT_TRUE(form->InstallRun);
        EXPECT_FALSE(form->StartButton->isEnabled());
        EXPECT_EQ(form->StatusLabel->text(), Message125);
        EXPECT_EQ(InstalledExeName, folder + QStringLiteral("/kartovia"));
        EXPECT_EQ(kvtest::ReadTextFile(InstalledExeName), kvtest::ReadTextFile(program));
        EXPECT_TRUE(QFileInfo(InstalledExeName).isExecutable());
        EXPECT_TRUE(QFile::exists(folder + u'/' + QLatin1String(InstallMarkerName)));
        // A size above 100 bytes rules out a picture that was created but left empty.
        EXPECT_GT(QFileInfo(folder + QStringLiteral("/kartovia.png")).size(), 100);
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/DemoDB/KartovP.krt")));
        EXPECT_EQ(Optionen.EMail, QStringLiteral("user@example.org"));
        // Comparing with the flag checks both directions: the entry exists if its box was ticked
        // and is absent if it was not.
        EXPECT_EQ(QFile::exists(DesktopEntry()), c.desktop);
        EXPECT_EQ(QFile::exists(MenuFolder() + QStringLiteral("/Kartovia.desktop")), c.menu);
        EXPECT_EQ(QFile::exists(MenuFolder() + QStringLiteral("/Kartovia Help.desktop")), c.menu);
        if (c.desktop) {
            struct stat st;
            ASSERT_EQ(::stat(QFile::encodeName(DesktopEntry()).constData(), &st), 0);
            // The mask drops the file type bits and keeps the nine permission bits. 0755 means
            // that the owner may write and everybody may read and execute.
            EXPECT_EQ(st.st_mode & 0777, 0755u);
            const QByteArray text = kvtest::ReadTextFile(DesktopEntry());
            // The newline after the closing quote is part of the search, so the entry must start
            // the program without arguments. The help entry below differs in exactly this point.
            EXPECT_TRUE(text.contains("Exec=\"" + InstalledExeName.toUtf8() + "\"\n"));
            EXPECT_TRUE(text.contains("X-Kartovia-InstallDir=" + folder.toUtf8() + "/\n"));
        }
        if (c.menu) {
            const QByteArray help = kvtest::ReadTextFile(MenuFolder() + QStringLiteral("/Kartovia Help.desktop"));
            // The shown name follows the language, while the file name stays English.
            EXPECT_TRUE(help.contains("Name=Kartovia Hilfe\n"));
            // Program and argument are quoted separately. The first quote in the search text is
            // the one that closes the program's path.
            EXPECT_TRUE(help.contains("\" \"/h\"\n"));
        }
        // The next round types the same address, so a value left here would hide that it was not
        // stored.
        Optionen.EMail.clear();
    }
}

TEST_F(InstallFormTest, AnExistingProgramIsReplaced)
{
    const QString folder = home->path() + QStringLiteral("/Apps/Kartov");
    ASSERT_TRUE(kvtest::WriteTextFile(folder + QStringLiteral("/kartovia"), "old program"));
    auto form = Form();
    // The blanks around the path must be trimmed, or the program would land in a folder with
    // blanks in its name and the old file would remain.
    form->OrdnerEdit->setText(QStringLiteral("  ") + folder + QStringLiteral("  "));
    form->StartButton->click();
    EXPECT_TRUE(form->InstallRun);
    EXPECT_EQ(kvtest::ReadTextFile(folder + QStringLiteral("/kartovia")), kvtest::ReadTextFile(program));
}

TEST_F(InstallFormTest, RefusalsWriteNothing)
{
    // No folder can be made below a regular file, not even by root, so this makes a copy fail
    // reliably.
    ASSERT_TRUE(kvtest::WriteTextFile(home->path() + QStringLiteral("/file"), "a regular file"));
    struct Case {
        QString folder;
        QString message;
    } const cases[] = {
        // The copy fails: a folder below a regular file (tests run as root; modes stop nothing).
        {home->path() + QStringLiteral("/file/Kartov"), FormatMessage(Message46, home->path() + QStringLiteral("/file/Kartov"))},
        {QStringLiteral("   "), Message47},
        {QStringLiteral("/"), FormatMessage(Message46, QStringLiteral("/"))},
        {home->path(), FormatMessage(Message46, home->path())},
        {home->dataHome(), FormatMessage(Message46, home->dataHome())},
        {home->configHome() + u'/', FormatMessage(Message46, home->configHome() + u'/')},
        {DesktopDir, FormatMessage(Message46, DesktopDir)},
        {QStringLiteral("/usr/lib/Kartov"), FormatMessage(Message46, QStringLiteral("/usr/lib/Kartov"))},
    };
    // The folder appears in the message as it was typed, including the closing slash after the
    // config folder. Blanks alone get Message47, because there is no folder to name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        // Cleared in each round so that the comparison below demands exactly one message.
        told.clear();
        auto form = Form();
        form->OrdnerEdit->setText(c.folder);
        form->EMailEdit->setText(QStringLiteral("user@example.org"));
        form->StartButton->click();
        EXPECT_EQ(told, QStringList{c.message});
        ExpectNothingWritten(*form);
        EXPECT_FALSE(QFile::exists(c.folder + QStringLiteral("/kartovia")));
        EXPECT_FALSE(QFile::exists(c.folder + u'/' + QLatin1String(InstallMarkerName)));
    }
}

TEST_F(InstallFormTest, AnUnwritableConfigFolderStopsBeforeAnything)
{
    ASSERT_TRUE(kvtest::WriteTextFile(home->path() + QStringLiteral("/file"), "a regular file"));
    // A config folder below a regular file can't be created. TearDown restores WinDir, since it is
    // global.
    WinDir = home->path() + QStringLiteral("/file/Kartovia");
    auto form = Form();
    form->StartButton->click();
    EXPECT_EQ(told, QStringList{Message183});
    ExpectNothingWritten(*form);
    // The target folder itself is fine here, so its absence shows that the config folder is tested
    // before the first copy.
    EXPECT_FALSE(QFileInfo::exists(home->dataHome() + QStringLiteral("/Kartov")));
}

TEST_F(InstallFormTest, RefTxtGivesTheReferenceAddress)
{
    Optionen.RefEMail = QStringLiteral("before@example.org");
    {
        // Each block has a form of its own, because the start button is disabled after a
        // successful run.
        auto form = Form();
        form->StartButton->click();
        EXPECT_EQ(Optionen.RefEMail, QStringLiteral("before@example.org")) << "no Ref.txt: unchanged";
    }
    // The lines end in CR LF. The expected address has no CR at its end, so the reader must strip
    // it.
    ASSERT_TRUE(kvtest::WriteTextFile(AppDir + QStringLiteral("Ref.txt"), "Date=1\r\nRefEMail=partner@example.org\r\n"));
    {
        auto form = Form();
        form->StartButton->click();
        EXPECT_EQ(Optionen.RefEMail, QStringLiteral("partner@example.org"));
    }
    // The file is there but lacks the line RefEMail. The partner address from the run before must
    // then be emptied, unlike the case without a file, which changes nothing.
    ASSERT_TRUE(kvtest::WriteTextFile(AppDir + QStringLiteral("Ref.txt"), "Date=1\r\n"));
    {
        auto form = Form();
        form->StartButton->click();
        EXPECT_EQ(Optionen.RefEMail, QString()) << "the file's missing value is taken";
    }
}

} // namespace

// The installation offered when a program not installed closes, the first start's records,
// the uninstall command, the about window, the bonus page and the recommendation mail.
#include "MainWindowFixture.h"
#include "UrlRecorder.h"
#include "common/EnvironmentProbes.h"
#include "common/LangScript.h"
#include "common/Messages.h"
#include "common/StartupGlobals.h"
#include "common/Typen.h"
#include "database/DBManager.h"
#include "mainwindow/ApplicationEvents.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "support/WebAddresses.h"
#include "support/windows/InfoFenster.h"
#include "support/windows/InstallFenster.h"
#include "support/windows/InternetFenster.h"
#include "support/windows/UnInstallFenster.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QLabel>
#include <QUrlQuery>

namespace {

// Both hooks installed here are program-wide, so the fixture has to give them up again before the
// next test runs. Tests judge the absence of errors by the sink's list being empty.
class MainWindowInstallTest : public kvtest::StartedWindowTest {
protected:
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        // DAOStatus is a global that the installation test sets to 2. The value found here goes
        // back in TearDown, so that change stays inside its own test.
        savedEngine = DAOStatus;
        SetErrorSink([this](QWidget*, const QString&, const QString& text) { shown << text; });
    }
    void TearDown() override
    {
        // The sink holds a pointer to this fixture, so it is taken out before the fixture is
        // destroyed.
        SetErrorSink({});
        // The runners set by the tests capture local variables by reference, and those are gone
        // once the test body has returned. Replacing the runner first means a window closed from
        // here on gets a plain refusal and does not reach dead variables.
        SetInstallDialogRunner([](TInstallForm&) { return int(QDialog::Rejected); });
        StartedWindowTest::TearDown();
        DatabaseManager.CloseAll();
        DAOStatus = savedEngine;
    }
    uint8_t savedEngine = 0;
    // Texts received by the error sink, in the order they were reported.
    QStringList shown;
};

TEST_F(MainWindowInstallTest, ClosingAProgramNotInstalledOffersTheInstallationAndStillCloses)
{
    int offered = 0;
    // Rejected plays a user who declines. The close must still succeed, and the installation
    // folder must stay empty.
    SetInstallDialogRunner([&](TInstallForm&) {
        ++offered;
        return int(QDialog::Rejected);
    });
    TMainForm& f = Start();
    EXPECT_TRUE(f.close());
    EXPECT_EQ(offered, 1);
    EXPECT_TRUE(Optionen.InstallDir.isEmpty());
    form.reset();

    // A recorded folder is enough to count as installed; the test never creates it. The counter
    // staying at 1 proves that the second close made no offer.
    Optionen.InstallDir = home->path() + QStringLiteral("/Programm/");
    TMainForm& installed = Start();
    EXPECT_TRUE(installed.close());
    EXPECT_EQ(offered, 1);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

TEST_F(MainWindowInstallTest, AnInstallationRecordsItsFolderAndCreatesTheStandardDatabase)
{
    const QString program = home->path() + QStringLiteral("/build/kartovia");
    ASSERT_TRUE(kvtest::WriteTextFile(program, "#!/bin/sh\n"));
    const QString folder = home->path() + QStringLiteral("/Apps/Kartov");
    QStringList help;
    SetInstallDialogRunner([&](TInstallForm& dialog) {
        dialog.ProgramFile = program;
        dialog.OrdnerEdit->setText(folder);
        dialog.StartButton->click();
        return int(QDialog::Rejected); // the user closes the window after the run
    });
    TMainForm& f = Start();
    DAOStatus = 2; // the start-up's probe has no engine probe installed here
    ASSERT_FALSE(QFileInfo::exists(MyDocumentsDir)) << "a fresh home has no documents folder";
    EXPECT_TRUE(f.close());
    EXPECT_EQ(Optionen.InstallDir, folder + u'/');
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Kartov.krt")));
    // The folder the database records for new documents is there with it.
    EXPECT_TRUE(QFileInfo(MyDocumentsDir).isDir());
    EXPECT_EQ(DatabaseManager.GetServerInfoByIndex(0).DefaultDataDir, MyDocumentsDir);
    // The close opened it, so the next start opens it again.
    EXPECT_TRUE(DatabaseManager.DatabaseFiles({0}).contains(folder + QStringLiteral("/Kartov.krt")));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

TEST_F(MainWindowInstallTest, TheHelpAndBonusMenusAndTheUninstallEnabling)
{
    TMainForm& f = Start();
    QMenu* bonus = f.menuBar()->findChild<QMenu*>(QStringLiteral("PraemienItem"));
    ASSERT_NE(bonus, nullptr);
    QStringList names;
    // The names are compared as a whole list, so a missing, additional or reordered entry fails,
    // and so does a separator, which would add an empty name.
    for (QAction* a : bonus->actions())
        names << a->objectName();
    EXPECT_EQ(names, QStringList({"WeiterEmpfehlenAction", "PraemienkontoAction"}));
    f.Actions().UpdateAll();
    EXPECT_FALSE(f.Actions().Action(QStringLiteral("UninstallAction"))->isEnabled());
    Optionen.InstallDir = home->path() + QStringLiteral("/Programm/");
    // The enabled state is worked out during the update, so a second pass is needed after the
    // folder has been set.
    f.Actions().UpdateAll();
    EXPECT_TRUE(f.Actions().Action(QStringLiteral("UninstallAction"))->isEnabled());
}

TEST_F(MainWindowInstallTest, TheUninstallWindowShowsTheRecordedFolderAndAScriptThatCannotBeWrittenIsShown)
{
    Optionen.InstallDir = home->path() + QStringLiteral("/Programm/");
    TMainForm& f = Start();
    QString dirShown;
    // Starts as true so that the later check for false also fails if the window never opened.
    bool wholeOffered = true;
    f.ShowSupportDialog = [&](QDialog& dialog) {
        auto* uninstall = qobject_cast<TUninstallForm*>(&dialog);
        EXPECT_NE(uninstall, nullptr);
        // The label and the radio button are read while the dialog is being shown, because the
        // reference is good only during this call.
        dirShown = uninstall->DirLabel->text();
        wholeOffered = uninstall->KomplettRB->isEnabled();
        // Rejecting leaves the command without any script to write, which is why no error is
        // expected from this first half.
        return int(QDialog::Rejected);
    };
    f.Actions().Execute(QStringLiteral("UninstallAction"));
    EXPECT_EQ(dirShown, Optionen.InstallDir);
    EXPECT_FALSE(wholeOffered) << "no marker and no program there";
    EXPECT_TRUE(shown.isEmpty());

    // The script's folder is a regular file: reported, and the program keeps running.
    const QString savedTemp = TempDir;
    ASSERT_TRUE(kvtest::WriteTextFile(home->path() + QStringLiteral("/plain"), "x"));
    // TempDir now names a path below the regular file "plain". No file can be created there, so
    // writing KartovUI.sh has to fail.
    TempDir = home->path() + QStringLiteral("/plain/");
    // Accepting at once, without touching the dialog, takes the command on to writing its script.
    f.ShowSupportDialog = [](QDialog&) { return int(QDialog::Accepted); };
    f.Actions().Execute(QStringLiteral("UninstallAction"));
    // The global is put back before the next ASSERT, which would leave the test body on failure
    // and carry the bad folder into later tests.
    TempDir = savedTemp;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("KartovUI.sh")));
    EXPECT_TRUE(f.isVisible());
}

TEST_F(MainWindowInstallTest, AboutBonusPageAndMail)
{
    Optionen.Language = QStringLiteral("ENG");
    // The characters + & = and # each have a meaning of their own in a URL. Left unencoded, the
    // value would end at the & as "a+b" and everything from the # on would become the fragment.
    Optionen.EMail = QStringLiteral("a+b&c=d#e@x");
    TMainForm& f = Start();
    QString version, caption, address;
    // One hook serves both windows, and the cast tells which one has been opened. Rejected closes
    // either without further action.
    f.ShowSupportDialog = [&](QDialog& dialog) {
        if (auto* info = qobject_cast<TInfoForm*>(&dialog))
            version = info->VersionLabel->text();
        if (auto* page = qobject_cast<TInternetForm*>(&dialog)) {
            caption = page->windowTitle();
            address = page->URL;
        }
        return int(QDialog::Rejected);
    };
    f.Actions().Execute(QStringLiteral("ProgrammInfoAction"));
    EXPECT_EQ(version, QStringLiteral("Version 1.3"));
    f.Actions().Execute(QStringLiteral("PraemienkontoAction"));
    // The ampersand marks the shortcut letter in a menu text and does not belong in a window
    // title, so it is removed before comparing.
    EXPECT_EQ(caption, f.Actions().Action(QStringLiteral("PraemienkontoAction"))->text().remove(u'&'));
    const QUrl url(address);
    // The first part of the path is the language setting, here ENG.
    EXPECT_EQ(url.path(), QStringLiteral("/ENG/account.asp"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded), Optionen.EMail);

    // Takes over the mailto addresses opened while it exists, so the test can read the mail that
    // would have been offered.
    kvtest::UrlRecorder mail(QStringLiteral("mailto"));
    f.Actions().Execute(QStringLiteral("WeiterEmpfehlenAction"));
    ASSERT_EQ(mail.Opened.size(), 1);
    const QUrlQuery query(mail.Opened.first());
    // The subject is the trimmed message, one space and the user's own address. Full decoding must
    // give back its special characters unchanged.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              Message136.trimmed() + QStringLiteral(" a+b&c=d#e@x"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), Message137);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(MainWindowInstallTest, AnEFehlerFromTheNewCommandsIsShownARangeErrorIsNot)
{
    TMainForm& f = Start();
    for (const char* name : {"ProgrammInfoAction", "PraemienkontoAction"}) {
        SCOPED_TRACE(name);
        // Starting each pass with an empty list lets the checks below ask for exactly one text per
        // command.
        shown.clear();
        f.ShowSupportDialog = [](QDialog&) -> int { throw EFehler(QStringLiteral("kaputt")); };
        // Triggering the action takes the same way as a menu click, so the exception has to be
        // caught on that way and turned into a message.
        f.Actions().Action(QLatin1String(name))->trigger();
        EXPECT_EQ(shown, QStringList{QStringLiteral("kaputt")});
        f.ShowSupportDialog = [](QDialog&) -> int { throw ERangeError(QStringLiteral("range")); };
        f.Actions().Action(QLatin1String(name))->trigger();
        // The list still holds just the text of the first exception: the range error was neither
        // reported nor allowed to leave trigger().
        EXPECT_EQ(shown, QStringList{QStringLiteral("kaputt")});
    }
}

TEST(MainWindowInstallLanguageTest, TheNewMenuKeysAreInEveryLanguage)
{
    for (const QString& lang : QStringLiteral("DEU ENG FRA ITL NED DAN POR NOR SWE FIN ESP").split(u' ')) {
        SCOPED_TRACE(lang.toStdString());
        QStringList lines;
        // Each language has its own section, named for example [MainForm-DEU], from which the keys
        // below are looked up.
        GetSectionLines(QStringLiteral("[MainForm-%1]").arg(lang), lines);
        for (const char* key : {"ProgrammInfoAction.Caption", "UninstallAction.Caption", "PraemienItem.Caption",
                                "WeiterEmpfehlenAction.Caption", "PraemienkontoAction.Caption"}) {
            // A fresh variable for each key keeps a text found earlier from hiding a missing line.
            QString value;
            SetMessageText(value, QLatin1String(key), lines);
            EXPECT_FALSE(value.isEmpty()) << key;
        }
    }
}

} // namespace

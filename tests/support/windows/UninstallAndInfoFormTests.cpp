// The uninstall window's choice, the about window and the bonus-page window.
#include "TestEnvironment.h"
#include "UrlRecorder.h"
#include "common/LangScript.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "support/windows/InfoFenster.h"
#include "support/windows/InternetFenster.h"
#include "support/windows/UnInstallFenster.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Checks three windows: the uninstall window's script lines for either choice, the about window
// and the bonus-page window. Fixed paths let the script lines be compared word for word, and
// nothing is run or deleted. Where a window is modal, a zero timer queues the click before exec()
// blocks, and a UrlRecorder catches the address that would otherwise go to the browser.
TUninstallTargets SomeTargets(bool removable)
{
    TUninstallTargets t;
    t.Folder = QStringLiteral("/home/u/.local/share/Kartov/");
    t.Program = t.Folder + QStringLiteral("kartovia");
    t.FolderRemovable = removable;
    return t;
}

TEST(UninstallFormTest, OffersTheWholeFolderOnlyWhenItMayGo)
{
    for (const bool removable : {false, true}) {
        SCOPED_TRACE(removable);
        TUninstallForm form(nullptr, SomeTargets(removable));
        EXPECT_EQ(form.DirLabel->text(), QStringLiteral("/home/u/.local/share/Kartov/"));
        EXPECT_TRUE(form.NurProgrammRB->isChecked());
        EXPECT_EQ(form.KomplettRB->isEnabled(), removable);
        EXPECT_TRUE(form.ScriptLines().contains(QStringLiteral("rm -f -- '/home/u/.local/share/Kartov/kartovia'")));
        // setChecked works on a disabled button too, so this also shows that the script refuses to
        // remove the folder when the choice is forced.
        form.KomplettRB->setChecked(true);
        EXPECT_EQ(form.ScriptLines().filter(QStringLiteral("rm -rf")).size(), removable ? 1 : 0);
        QTimer::singleShot(0, form.UninstallButton, &QPushButton::click);
        EXPECT_EQ(form.exec(), QDialog::Accepted);
        QTimer::singleShot(0, form.SchliessenButton, &QPushButton::click);
        EXPECT_EQ(form.exec(), QDialog::Rejected);
    }
}

// A folder that held files of its own before the installation: the complete removal takes
// only the listed files, so it is offered without the warning that everything goes.
TEST(UninstallFormTest, AFolderWithListedFilesOffersTheirRemovalWithoutTheWarning)
{
    // The folder as a whole may not go, but the listed files may. That enables the complete
    // removal with a different script.
    TUninstallTargets targets = SomeTargets(false);
    targets.InstalledFiles = {targets.Program, targets.Folder + QStringLiteral(".kartovia-files")};
    TUninstallForm form(nullptr, targets);
    EXPECT_TRUE(form.KomplettRB->isEnabled());
    EXPECT_FALSE(form.WarnungLabel->isEnabled());
    form.KomplettRB->setChecked(true);
    const QStringList lines = form.ScriptLines();
    EXPECT_TRUE(lines.filter(QStringLiteral("rm -rf")).isEmpty());
    EXPECT_TRUE(lines.contains(QStringLiteral("rm -f -- '/home/u/.local/share/Kartov/.kartovia-files'")));
    // rmdir removes only an empty folder, so one that still holds other files stays, and its error
    // message is discarded.
    EXPECT_TRUE(lines.contains(QStringLiteral("rmdir -- '/home/u/.local/share/Kartov' 2>/dev/null")));
}

TEST(InfoFormTest, ShowsTheVersionAndOpensTheMakersAddress)
{
    // Set before LoadMessages, which loads the texts for this language.
    Optionen.Language = QStringLiteral("ENG");
    LoadMessages();
    TInfoForm form(nullptr);
    EXPECT_EQ(form.VersionLabel->text(), QStringLiteral("Version 1.3"));
    EXPECT_FALSE(form.LogoImage->pixmap().isNull());
    EXPECT_EQ(form.WWWLabel->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(form.WWWLabel->text().contains(HomePageURL));
    // Has to exist before the link is activated, since it catches https addresses only while it
    // lives.
    kvtest::UrlRecorder browser(QStringLiteral("https"));
    // The label's own link signal is what a click gives.
    emit form.WWWLabel->linkActivated(HomePageURL);
    ASSERT_EQ(browser.Opened.size(), 1);
    EXPECT_EQ(browser.Opened.first(), QUrl(HomePageURL));
    form.show();
    form.SchliessenButton->click();
    EXPECT_FALSE(form.isVisible());
}

TEST(InternetFormTest, ConnectOpensTheAddressAndClosesWithOK)
{
    // The query value stands for a+b&c@x. A decoded ampersand would split it in two, so the opened
    // address is compared in its fully encoded form.
    const QString address = QStringLiteral("https://www.kartovia.example/ENG/account.asp?email=a%2Bb%26c%40x");
    kvtest::UrlRecorder browser(QStringLiteral("https"));
    {
        TInternetForm form(nullptr, QStringLiteral("Bonus account"), address);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Bonus account"));
        QTimer::singleShot(0, form.VerbindenButton, &QPushButton::click);
        EXPECT_EQ(form.exec(), QDialog::Accepted);
        ASSERT_EQ(browser.Opened.size(), 1);
        EXPECT_EQ(browser.Opened.first().toString(QUrl::FullyEncoded), address);
    }
    // The recorder is still in place, so the count staying at 1 shows that cancelling opens
    // nothing.
    TInternetForm form(nullptr, QStringLiteral("Bonus account"), address);
    QTimer::singleShot(0, form.AbbruchButton, &QPushButton::click);
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_EQ(browser.Opened.size(), 1);
}

} // namespace

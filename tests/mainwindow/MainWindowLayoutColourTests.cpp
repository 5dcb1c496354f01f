// Header-panel colours from the setting and back, the colour pop-up, the logo and the
// translated texts of the panes.
#include "MainWindowFixture.h"
#include "common/KvUTIL.h"
#include "common/LangScript.h"
#include "common/Settings.h"
#include "common/StartupGlobals.h"
#include "common/TranslateForm.h"
#include "mainwindow/actions/HeaderColours.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace {

using ColourTest = kvtest::StartedWindowTest;

// The panels in the order of the setting.
QList<QWidget*> Panels(const TMainLayout& L)
{
    // The place in this list is one less than the place in the setting: the preview header has
    // index 4 here and is token 5 there.
    return {L.SuchbegriffeHeaderPanel, L.KategorienHeaderPanel, L.ErgebnisHeaderPanel, L.WinExplorerHeaderPanel,
            L.VorschauHeaderPanel,     L.ToolbarPanel,          L.ExplorerBaumHeaderPanel};
}

// Reads the colour really used for the background, whereas PanelColour gives the number that is
// kept for the setting and may stand for a system colour.
QColor Painted(const QWidget* w) { return w->palette().color(QPalette::Window); }

TEST_F(ColourTest, SixNumbersColourSixPanelsAndTheSeventhKeepsItsDesign)
{
    Optionen.BorderColors = QStringLiteral("255;65280;16711680;1193046;8421504;16777215");
    TMainForm& f = Start();
    const QList<QWidget*> panels = Panels(f.MainLayout);
    // The numbers hold red in the lowest byte and blue in the highest. 255 is pure red and
    // 16711680, which is 0xFF0000, is pure blue; 1193046 is 0x123456 and so gives red 0x56, green
    // 0x34, blue 0x12.
    const QColor expected[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
                               QColor(0x56, 0x34, 0x12), QColor(128, 128, 128), QColor(255, 255, 255)};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Painted(panels[i]), expected[i]) << i;
    EXPECT_EQ(PanelColour(panels[6]), kDesignedPanelColour);
}

TEST_F(ColourTest, AMalformedTokenLeavesOnlyItsOwnPanel)
{
    // The unreadable first token still takes up its place, so 255 colours the second panel and
    // does not move up to the first.
    Optionen.BorderColors = QStringLiteral("x;255");
    TMainForm& f = Start();
    const QList<QWidget*> panels = Panels(f.MainLayout);
    EXPECT_EQ(Painted(panels[1]), QColor(255, 0, 0));
    // Panel 0 had the bad token and panels 2 to 6 had none; both cases leave the designed colour.
    for (int i : {0, 2, 3, 4, 5, 6})
        EXPECT_EQ(PanelColour(panels[i]), kDesignedPanelColour) << i;
}

TEST_F(ColourTest, SavedColoursRoundTripIncludingSystemColours)
{
    // clInfoBk, a system colour, must come back as itself and not as today's palette value.
    const QString stored = QStringLiteral("12895428;10724259;16082954;16744448;16436124;12040119;-16777192");
    Optionen.BorderColors = stored;
    TMainForm& f = Start();
    // Emptied first, so that the equal string below must have been rebuilt from the panels.
    Optionen.BorderColors.clear();
    f.SaveHeaderColours();
    EXPECT_EQ(Optionen.BorderColors, stored);

    // The default of six values saves the designed seventh as a system colour number.
    Optionen.BorderColors = QStringLiteral("1;2;3;4;5;6");
    // Applies the changed setting to the window that is already open, without a new start.
    f.ApplySettings(false);
    f.SaveHeaderColours();
    EXPECT_EQ(Optionen.BorderColors, QStringLiteral("1;2;3;4;5;6;-16777192"));
}

TEST_F(ColourTest, ColourItemColoursThePanelItWasOpenedOnAndSavesAtOnce)
{
    TMainForm& f = Start();
    TMainLayout& L = f.MainLayout;
    // The dialog hook holds this variable by reference, so each step sets the next reply by
    // assigning to it. An empty optional means the dialog was cancelled.
    std::optional<QColor> answer = QColor(1, 2, 3);
    int asked = 0;
    f.ColorDialog = [&](const QColor&) {
        ++asked;
        return answer;
    };
    // Plays a right click on a widget and then the choice of the colour item. The menu is hidden
    // by hand because triggering an action from code does not close the menu it belongs to.
    auto openOn = [&](QWidget* w) {
        emit w->customContextMenuRequested(QPoint(5, 5));
        EXPECT_TRUE(L.ToolBarPopupMenu->isVisible());
        L.ToolbarFarbeEinstellenItem->trigger();
        L.ToolBarPopupMenu->hide();
    };

    openOn(L.VorschauHeaderPanel);
    EXPECT_EQ(Painted(L.VorschauHeaderPanel), QColor(1, 2, 3));
    // Red 1, green 2, blue 3 are stored as 0x030201, which is 197121. GetToken counts from 1, so 5
    // is the preview header, and no saving call was needed for the value to arrive.
    EXPECT_EQ(GetToken(Optionen.BorderColors, 5, QLatin1Char(';')), QString::number(0x030201));

    // The toolbar gives its colour to the panel behind it.
    answer = QColor(0x10, 0x20, 0x30);
    openOn(L.Toolbar);
    EXPECT_EQ(Painted(L.ToolbarPanel), QColor(0x10, 0x20, 0x30));
    // The toolbar has no place of its own in the setting; its colour goes to token 6, which
    // belongs to the panel behind it.
    EXPECT_EQ(GetToken(Optionen.BorderColors, 6, QLatin1Char(';')), QString::number(0x302010));

    // Cancelling the dialog changes nothing.
    const QString before = Optionen.BorderColors;
    answer.reset();
    openOn(L.KategorienHeaderPanel);
    // Three calls show that the dialog did open the last time, so the unchanged setting comes from
    // cancelling and not from a menu item that did nothing.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(Optionen.BorderColors, before);
}

TEST_F(ColourTest, ClosingTheWindowSavesTheColours)
{
    TMainForm& f = Start();
    SetPanelColour(f.MainLayout.ExplorerBaumHeaderPanel, 0x0000FF);
    // With the setting emptied, the seventh value can come back only through the close. It is 255
    // because the panel was given 0x0000FF, pure red.
    Optionen.BorderColors.clear();
    EXPECT_TRUE(f.close());
    EXPECT_EQ(GetToken(Optionen.BorderColors, 7, QLatin1Char(';')), QStringLiteral("255"));
}

// Points the global program folder at a temporary one, so each test decides whether a logo file is
// there. A logo meant for the start-up has to be written before Start().
class LogoTest : public kvtest::StartedWindowTest {
protected:
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        savedAppDir = AppDir;
        // The closing slash is needed because the file name is appended directly to AppDir.
        AppDir = folder.path() + QLatin1Char('/');
    }
    void TearDown() override
    {
        AppDir = savedAppDir;
        StartedWindowTest::TearDown();
    }
    void WriteLogo(int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::darkBlue);
        // The format is named outright, so the content is a bitmap whatever ending the file name
        // has.
        ASSERT_TRUE(img.save(AppDir + QString::fromLatin1(LogoFileName), "BMP"));
    }
    QTemporaryDir folder;
    QString savedAppDir;
};

TEST_F(LogoTest, ALogoNarrowerThanThePanelKeepsItsSizeRightAligned)
{
    WriteLogo(100, 20);
    TMainForm& f = Start(); // the start-up loads the logo
    const TMainLayout& L = f.MainLayout;
    // Shown in its panel (the toolbar panel itself waits for visible buttons).
    ASSERT_FALSE(L.LogoImage->isHidden());
    EXPECT_EQ(L.LogoPanel->width(), 187);
    // The left edge is 187 - 100 = 87, which puts the picture against the right side. The top is
    // (30 - 20) / 2 = 5, so it is centred vertically.
    EXPECT_EQ(L.LogoImage->geometry(), QRect(87, 5, 100, 20));
}

TEST_F(LogoTest, ALogoWiderThanThePanelIsShrunkToFit)
{
    // The width sets the limit here: 187/400 is about 0.47, while the height alone would allow
    // 30/60 = 0.5. The height becomes 60 * 187 / 400, about 28, and the top (30 - 28) / 2 = 1.
    WriteLogo(400, 60);
    TMainForm& f = Start();
    const TMainLayout& L = f.MainLayout;
    ASSERT_FALSE(L.LogoImage->isHidden());
    // 400 x 60 into 187 x 30: factor 187/400, so 187 x 28, right-aligned.
    EXPECT_EQ(L.LogoImage->geometry(), QRect(0, 1, 187, 28));
}

TEST_F(LogoTest, NoFileOrABrokenFileLeavesTheLogoHidden)
{
    TMainForm& f = Start();
    EXPECT_TRUE(f.MainLayout.LogoImage->isHidden());
    // Written after the start, which found no file, so LoadLogo is called by hand below. Content
    // that is no picture must neither throw nor bring the logo into view.
    ASSERT_TRUE(kvtest::WriteTextFile(AppDir + QString::fromLatin1(LogoFileName), "not a picture"));
    EXPECT_NO_THROW(f.LoadLogo());
    EXPECT_TRUE(f.MainLayout.LogoImage->isHidden());
}

TEST_F(ColourTest, PaneTextsComeFromTheLanguageScript)
{
    // Has to be set before Start(), because the start-up translates the window.
    Optionen.Language = QStringLiteral("ENG");
    TMainForm& f = Start();
    const TMainLayout& L = f.MainLayout;
    EXPECT_EQ(L.ErgebnisHeaderPanel->text(), QStringLiteral("Search result"));
    // The preview's header is the translated caption followed by the document's description;
    // start-up shows the empty document once the viewer timer has fired.
    EXPECT_EQ(f.PreviewCaption, QStringLiteral("Preview"));
    QElapsedTimer t;
    t.start();
    // Events are handled until the viewer timer has fired, for five seconds at most. If it never
    // fires, the check below fails instead of the test hanging.
    while (f.ViewerTimer->isActive() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(L.VorschauHeaderPanel->text(), QStringLiteral("Preview []"));
    EXPECT_EQ(L.WinExplorerMaxButton->toolTip(), QStringLiteral("Maximise file explorer"));
    EXPECT_EQ(L.ToolbarFarbeEinstellenItem->text(), QStringLiteral("Set colour"));
    EXPECT_EQ(L.WinExpNormalAnsichtAction->text(), QStringLiteral("File explorer"));
}

TEST_F(ColourTest, EveryPaneTextHasItsLineInAllElevenLanguages)
{
    const QStringList keys = {
        "SuchbegriffeHeaderPanel.Caption", "KategorienHeaderPanel.Caption", "ExplorerBaumHeaderPanel.Caption",
        "ErgebnisHeaderPanel.Caption", "WinExplorerHeaderPanel.Caption", "VorschauHeaderPanel.Caption",
        "SuchergebnisSchliessenButton.Hint", "WinExplorerSchliessenButton.Hint", "WinExplorerMaxButton.Hint",
        "VorschauSchliessenButton.Hint", "VorschauMaxButton.Hint", "WinExplorerBaumSchliessenButton.Hint",
        "ToolbarFarbeEinstellenItem.Caption", "ErgebnisAction.Caption", "VorschauAction.Caption",
        "WinExpNormalAnsichtAction.Caption"};
    // Loads the script first, since the sections below are read from it.
    LoadLangScript();
    for (const char* code : {"DEU", "ENG", "FRA", "ITL", "NED", "DAN", "POR", "NOR", "SWE", "FIN", "ESP"}) {
        QStringList lines;
        GetSectionLines(QStringLiteral("[MainForm-%1]").arg(QLatin1String(code)), lines);
        for (const QString& key : keys) {
            QString value;
            // A key without a line leaves the text empty. Sixteen keys in eleven languages make
            // 176 lookups, and the failure message names the language and the key.
            SetMessageText(value, key, lines);
            EXPECT_FALSE(value.isEmpty()) << code << " " << key.toStdString();
        }
    }
}

} // namespace

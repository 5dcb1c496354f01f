// The help window over real archives: the built-in ones in both languages with every anchor
// the program jumps to, a test archive with links for history and links, one packed by the zip
// tool with pages and pictures in folders, the menu copied from a main menu, and the help
// button of a modal dialog.
#include "HelpZipFixture.h"
#include "StandardTools.h"
#include "TestEnvironment.h"
#include "common/Settings.h"
#include "common/ShowHelp.h"
#include "common/StartupGlobals.h"
#include "dialogs/WieZuordnenFenster.h"
#include "support/HelpArchive.h"
#include "support/windows/HilfeFenster.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextImageFormat>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Handling one event can post others, hence several rounds. processEvents returns when nothing is
// pending, so timers due later are not waited for.
void Settle()
{
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
}

// The forms with a help button and the main window's actions, each an anchor of the page.
const char* const kFormAnchors[] = {
    "EinstellungenForm", "DBConnectForm",   "CreateDBForm",         "DBAendernForm", "FileReplaceForm",
    "FileRenameForm",    "VerzeichnisWizardForm", "FilterForm",     "ZuordnungsWizardForm",
    "StdAblageAssistentForm", "WieZuordnenForm", "ExportForm",      "ImportForm",    "LiveUpdateForm",
    "InstallForm"};
// An action's object name doubles as its anchor: the help window's copy of KatNeuAction jumps to
// the anchor of that name. Renaming an action therefore means renaming the anchor in both
// languages' pages.
const char* const kActionAnchors[] = {
    "LocalDBAction", "ReadOnlyDBConnectAction", "NetworkDBConnectAction", "CreateDBAction", "KatNeuAction",
    "KatAendernAction", "KatLoeschenAction", "AlleChildsMarkierenAction", "ServerAbmeldenAction",
    "SelectAllAction", "DoksKopierenAction", "DokEntfernenAction", "DokScannenAction", "DokLoeschenAction",
    "DokEigenschaftenUebernehmenAction", "ImWinExplorerSuchenAction", "BaumExpandAction", "BaumCollapseAction",
    "BaumSortAction", "BaumDeSelectAction", "SBEinAusBlendenAction", "SuchenAction", "SchnellsucheAction",
    "SucheNZGAction", "BrokenLinksAction", "SucheAbbrechenAction", "ErgebnisAction", "VorschauAction",
    "WinExpNormalAnsichtAction", "EinstellungenAction", "ExportAction", "CDGenerierenAction", "ImportAction",
    "HilfeAction", "LiveUpdateAction", "ProgrammInfoAction", "WeiterEmpfehlenAction", "PraemienkontoAction",
    "UninstallAction", "ServerRefreshAction", "DBEigenschaftenAction", "DBKomprimierenAction",
    "JahrGenerierenAction", "SlideShowAction", "PlayListAction", "PlayListNeuSpeichernAction", "PasteAction",
    "DateienZuordnenAction", "BilderSkalierenAction", "WinExpDoppelAnsichtAction", "ZuordnungAufhebenAction",
    "VerzeichnisWizardAction", "ZuordnungsWizardAction", "StdAblageAssistentAction", "FilterAction",
    "KatUndOderAction", "TrichterAction", "FWAction", "ScannerWaehlenAction", "ChangeFileAction",
    "DokUmbenennenAction", "DoksVerschiebenAction", "DokSpeichernUnterAction", "DocAendernAction",
    "DocCancelAction", "DEUAction", "ENGAction", "USAAction", "FRAAction", "ITLAction", "NEDAction",
    "DANAction", "PORAction", "NORAction", "SWEAction", "FINAction", "ESPAction"};

// Reads index.htm straight from the archive built into the program, without a help window or a
// file on disk. An empty page is the only sign of failure, so the caller has to test for it.
QByteArray BuiltInPage(const char* language)
{
    QFile resource(QStringLiteral(":/ZIP/Help_") + QLatin1String(language));
    if (!resource.open(QIODevice::ReadOnly))
        return {};
    QByteArray page;
    THelpArchive::ReadFromBytes(resource.readAll(), QStringLiteral("index.htm"), page);
    return page;
}

// Points the program's global folders and language at a temporary tree and gives each test its own
// main window with the help installed on it. The globals outlive a test, so whatever SetUp changes
// TearDown must put back.
class HilfeFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedAppDir = AppDir;
        savedTempDir = TempDir;
        savedLanguage = Optionen.Language;
        // In an address "#" starts a fragment and "%41" decodes to "A", so a path put into a URL
        // without encoding would lead to another folder. The closing slash is needed, as file
        // names are appended directly.
        AppDir = dir.path() + QStringLiteral("/app #1 %41/");
        TempDir = dir.path() + QStringLiteral("/temp/");
        QDir().mkpath(AppDir);
        // The language picks the archive, so the tests that write Help_ENG.zip depend on this
        // value.
        Optionen.Language = QStringLiteral("ENG");
        owner = std::make_unique<QMainWindow>();
        QMenu* menu = owner->menuBar()->addMenu(QStringLiteral("Kategorien"));
        menu->setObjectName(QStringLiteral("KategorienItem"));
        auto* action = menu->addAction(QStringLiteral("Neue Kategorie"));
        // The help window's menu takes its jump targets from these object names; KatNeuAction is
        // also an anchor in the test archive.
        action->setObjectName(QStringLiteral("KatNeuAction"));
        QMenu* sub = menu->addMenu(QStringLiteral("Sprache"));
        sub->setObjectName(QStringLiteral("SpracheItem"));
        sub->addAction(QStringLiteral("Deutsch"))->setObjectName(QStringLiteral("DEUAction"));
        // Called before InstallHelpWindow, so that the handler kept for TearDown is the one from
        // before the test.
        savedHandler = SetHelpHandler({});
        InstallHelpWindow(owner.get());
    }
    void TearDown() override
    {
        // The windows go first, while the folders and the language they were opened with are still
        // set.
        owner.reset(); // frees the help window with it
        EXPECT_EQ(HelpWindow(), nullptr);
        SetHelpHandler(savedHandler);
        AppDir = savedAppDir;
        TempDir = savedTempDir;
        Optionen.Language = savedLanguage;
    }

    // Goes through ShowHelp as the program does. While a help window exists it is used again, so a
    // reference from an earlier call stays good across later ones, until the window is deleted.
    THilfeForm& Open(const QString& page = {}, const QString& anchor = {})
    {
        ShowHelp(page, anchor);
        Settle();
        EXPECT_NE(HelpWindow(), nullptr);
        return *HelpWindow();
    }

    // A real click on the link whose target is href.
    static bool ClickLink(THelpBrowser* browser, const QString& href)
    {
        // A link's target is stored in the character format of its text, so the search runs over
        // the fragments of every block and takes the first whose target matches exactly.
        for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (f.charFormat().anchorHref() != href)
                    continue;
                QTextCursor cursor(browser->document());
                cursor.setPosition(f.position() + 1);
                browser->ensureCursorVisible();
                // The cursor stands just behind the link's first character; two pixels to the left
                // lies within that character and so on the link.
                const QPoint at = browser->cursorRect(cursor).center() - QPoint(2, 0);
                QWidget* vp = browser->viewport();
                // The browser follows a link only when press and release hit the same one, so both
                // are sent, and to the viewport, which is where a scroll area takes its mouse
                // input.
                QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(vp, &press);
                QMouseEvent release(QEvent::MouseButtonRelease, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                                    Qt::NoModifier);
                QApplication::sendEvent(vp, &release);
                Settle();
                // The click may have replaced the document, so the loop's iterators must not be
                // used again.
                return true;
            }
        }
        return false;
    }

    // Has to run before the first Open: the archive found in AppDir is then shown in place of the
    // built-in one.
    void UseTestArchive()
    {
        QByteArray tall;
        // Makes the page far taller than the window, so that a jump to an anchor shows in the
        // scroll bar's value.
        for (int i = 0; i < 200; ++i)
            tall += "<p>line</p>";
        // The two links to second.htm differ in their addresses so that ClickLink can tell them
        // apart, and the later one sits right below the form's anchor. The bytes \xfc and \xdf are
        // ü and ß in Latin-1 and not valid UTF-8 here. The literal is split before the last "e",
        // which would otherwise be read as another digit of the \xdf escape.
        ASSERT_TRUE(kvtest::WriteZip(AppDir + QStringLiteral("Help_ENG.zip"),
                                     {{"index.htm", "<html><body><a name=\"index\"></a><a href=\"second.htm?from=index\">second</a>" + tall +
                                                        "<a name=\"KatNeuAction\"></a><a name=\"WieZuordnenForm\"></a>"
                                                        "<p>form</p><a href=\"second.htm\">again</a>" + tall +
                                                        "</body></html>"},
                                      {"second.htm", "<html><body>Second page <img src=\"pic.png\"></body></html>"},
                                      {"notes.txt", "<b>not bold</b> Gr\xfc\xdf" "e"},
                                      {"ansi.htm", "<html><body>M\xfcnchen</body></html>"}}));
    }

    QTemporaryDir dir;
    QString savedAppDir, savedTempDir, savedLanguage;
    THelpHandler savedHandler;
    std::unique_ptr<QMainWindow> owner;
};

TEST_F(HilfeFormTest, EveryAnchorAskedForIsInBothBuiltInArchives)
{
    // Built directly, without ShowHelp: only the labels of its left panel are wanted.
    THilfeForm form;
    QStringList anchors;
    for (QLabel* label : form.LeftPanel->findChildren<QLabel*>()) {
        // The tool tips hold the targets with a leading "#", as in "#index", which mid(1) cuts
        // off. LeftImage is a label too but carries no target.
        if (label != form.LeftImage)
            anchors << label->toolTip().mid(1);
    }
    // Counted before the lists are added. It keeps the loop from passing with labels missing, and
    // has to change along with the panel.
    EXPECT_EQ(anchors.size(), 7);
    for (const char* a : kFormAnchors)
        anchors << QString::fromLatin1(a);
    for (const char* a : kActionAnchors)
        anchors << QString::fromLatin1(a);
    anchors << QStringLiteral("Fotowizard");
    for (const char* lang : {"DEU", "ENG"}) {
        SCOPED_TRACE(lang);
        const QByteArray page = BuiltInPage(lang);
        ASSERT_FALSE(page.isEmpty());
        // Matches the exact spelling, so an anchor written with id, other quotes or a further
        // attribute before the bracket counts as missing.
        for (const QString& a : anchors)
            EXPECT_TRUE(page.contains("<a name=\"" + a.toUtf8() + "\">")) << a.toStdString();
    }
}

TEST_F(HilfeFormTest, OpensTheBuiltInPagesOfTheLanguage)
{
    struct Case {
        const char* language;
        const char* heading;
    };
    // FRA stands for a language without pages of its own, which gets the English ones.
    for (const Case& c : {Case{"DEU", "Kartovia Hilfe"}, Case{"ENG", "Kartovia Help"}, Case{"FRA", "Kartovia Help"}}) {
        SCOPED_TRACE(c.language);
        Optionen.Language = QString::fromLatin1(c.language);
        THilfeForm& form = Open();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.windowTitle(), QStringLiteral("KartoviaHelp"));
        EXPECT_TRUE(form.Browser->toPlainText().contains(QString::fromLatin1(c.heading)));
        EXPECT_GE(form.Browser->PictureLoads, 1);
        // QUrl::path() returns the decoded path, so this holds only if "#" and "%41" in the folder
        // name were encoded when the address was built.
        EXPECT_TRUE(form.Browser->source().path().startsWith(AppDir)) << form.Browser->source().toString().toStdString();
        // Without this the next round would be given the same window again instead of one opened
        // afresh in its language. The reference form is dead from here on.
        delete HelpWindow();
    }
    // Opening the help wrote the built-in archive into AppDir and did not fall back to TempDir.
    EXPECT_TRUE(QFileInfo::exists(AppDir + QStringLiteral("Help_DEU.zip")));
    EXPECT_FALSE(QFileInfo::exists(TempDir + QStringLiteral("Help_DEU.zip")));
}

TEST_F(HilfeFormTest, TheSamePageTwiceOnlyJumpsAndComesToTheFront)
{
    UseTestArchive();
    THilfeForm& form = Open();
    // Kept as a base, because only the loads after the first opening matter.
    const int loads = form.Browser->PageLoads;
    EXPECT_EQ(form.Browser->verticalScrollBar()->value(), 0);
    form.showMinimized();
    // An empty page name with an anchor means the page already shown: no load is counted, but the
    // view moves and the minimized window is restored.
    Open(QString(), QStringLiteral("WieZuordnenForm"));
    EXPECT_EQ(form.Browser->PageLoads, loads);
    EXPECT_FALSE(form.isMinimized());
    EXPECT_GT(form.Browser->verticalScrollBar()->value(), 0);
    // Another page loads.
    Open(QStringLiteral("second.htm"));
    EXPECT_EQ(form.Browser->PageLoads, loads + 1);
    EXPECT_TRUE(form.Browser->toPlainText().contains(QStringLiteral("Second page")));
}

TEST_F(HilfeFormTest, LinksHistoryAndTextPages)
{
    UseTestArchive();
    THilfeForm& form = Open();
    // The first page opened leaves nothing to go back to.
    EXPECT_FALSE(form.ZurueckButton->isEnabled());
    ASSERT_TRUE(ClickLink(form.Browser, QStringLiteral("second.htm?from=index")));
    EXPECT_TRUE(form.Browser->toPlainText().contains(QStringLiteral("Second page")));
    EXPECT_TRUE(form.ZurueckButton->isEnabled());
    EXPECT_FALSE(form.VorButton->isEnabled());
    form.ZurueckButton->click();
    Settle();
    // The comparison is case-sensitive: "second" is the link's text on the index page, while
    // "Second page" occurs only on the other one.
    EXPECT_TRUE(form.Browser->toPlainText().contains(QStringLiteral("second")));
    EXPECT_FALSE(form.Browser->toPlainText().contains(QStringLiteral("Second page")));
    EXPECT_TRUE(form.VorButton->isEnabled());
    form.VorButton->click();
    Settle();
    EXPECT_TRUE(form.Browser->toPlainText().contains(QStringLiteral("Second page")));

    Open(QStringLiteral("notes.txt"));
    // A text file is shown as it is, tags included, and its Latin-1 bytes have to come out as the
    // right letters.
    EXPECT_TRUE(form.Browser->toPlainText().contains(QString::fromUtf8("<b>not bold</b> Grüße")));
    Open(QStringLiteral("ansi.htm"));
    EXPECT_TRUE(form.Browser->toPlainText().contains(QString::fromUtf8("München")));
    // A missing page shows its address; a link elsewhere than the archives is not followed.
    Open(QStringLiteral("missing.htm"));
    EXPECT_TRUE(form.Browser->toPlainText().startsWith(QStringLiteral("zip:///")));
    EXPECT_TRUE(form.Browser->toPlainText().contains(QStringLiteral("missing.htm")));
    const QUrl before = form.Browser->source();
    // The signal is emitted by hand because no page of the archive has such a link. The address is
    // on this machine, so even a followed link would not go out to the network.
    emit form.Browser->anchorClicked(QUrl(QStringLiteral("http://127.0.0.1:1/x.htm")));
    EXPECT_EQ(form.Browser->source(), before);
}

TEST_F(HilfeFormTest, PagesAndPicturesInFoldersOfAZipArchiveShow)
{
    // Packed as help authors pack a folder of pages: zip -r.
    const QString tree = dir.filePath(QStringLiteral("tree"));
    ASSERT_TRUE(kvtest::WriteTextFile(tree + QStringLiteral("/index.htm"),
                                      "<html><body>Top <a href=\"docs/page.htm\">more</a></body></html>"));
    // The picture's address is relative to the page: from docs/page.htm, "../images/pic.gif" leads
    // to images/pic.gif at the top of the archive.
    ASSERT_TRUE(kvtest::WriteTextFile(tree + QStringLiteral("/docs/page.htm"),
                                      "<html><body>Page in a folder <img src=\"../images/pic.gif\"></body></html>"));
    // Made beforehand, since convert writes its file only into a folder that exists.
    ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/images")));
    // The unequal sides give the picture a size that a placeholder or a swap of width and height
    // would not match.
    ASSERT_TRUE(kvtest::RunStandardTool(QStringLiteral("convert"), QStringLiteral("imagemagick"),
                                        {QStringLiteral("-size"), QStringLiteral("9x7"), QStringLiteral("xc:red"),
                                         tree + QStringLiteral("/images/pic.gif")})
                    .Ran);
    // zip adds to an archive that already exists, so an earlier one would leave its entries among
    // the new.
    QFile::remove(AppDir + QStringLiteral("Help_ENG.zip"));
    // Run inside the tree on ".", so that the entries are named "docs/page.htm" and not
    // "tree/docs/page.htm", as the links expect.
    ASSERT_TRUE(kvtest::RunStandardTool(QStringLiteral("zip"), QStringLiteral("zip"),
                                        {QStringLiteral("-r"), AppDir + QStringLiteral("Help_ENG.zip"), QStringLiteral(".")}, {}, tree)
                    .Ran);
    THilfeForm& form = Open(QStringLiteral("index.htm"));
    ASSERT_TRUE(ClickLink(form.Browser, QStringLiteral("docs/page.htm")));
    EXPECT_TRUE(form.Browser->toPlainText().contains(QStringLiteral("Page in a folder")));
    // The picture the page names is the one the document shows.
    QString picture;
    for (QTextBlock b = form.Browser->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                picture = it.fragment().charFormat().toImageFormat().name();
    EXPECT_EQ(picture, QStringLiteral("../images/pic.gif"));
    // Asks the document under the name the page uses, so the relative address has to be resolved
    // against the page in its folder.
    const QVariant shown = form.Browser->document()->resource(QTextDocument::ImageResource, QUrl(picture));
    EXPECT_EQ(shown.value<QImage>().size(), QSize(9, 7));
}

TEST_F(HilfeFormTest, TheMenuRepeatsTheMainMenuAndJumps)
{
    UseTestArchive();
    THilfeForm& form = Open();
    QStringList names, captions;
    for (QAction* a : form.Aktionen) {
        names << a->objectName();
        captions << a->text();
    }
    // Actions are listed in menu order, those of a submenu included. The submenu "Sprache" itself
    // is not among them, as it has no page to jump to.
    EXPECT_EQ(names, QStringList({"KatNeuAction", "DEUAction"}));
    EXPECT_EQ(captions, QStringList({"Neue Kategorie", "Deutsch"}));
    ASSERT_EQ(form.MainMenu1->actions().size(), 1);
    EXPECT_EQ(form.MainMenu1->actions().first()->text(), QStringLiteral("Kategorien"));
    EXPECT_EQ(form.MainMenu1->actions().first()->menu()->objectName(), QStringLiteral("KategorienItem"));
    // KatNeuAction's anchor lies below the first 200 lines, so reaching it must move the scroll
    // bar from 0.
    form.Aktionen.first()->trigger();
    Settle();
    EXPECT_GT(form.Browser->verticalScrollBar()->value(), 0);
    // A left label jumps back to its anchor.
    form.Browser->verticalScrollBar()->setValue(form.Browser->verticalScrollBar()->maximum());
    EXPECT_EQ(form.IndexLabel->toolTip(), QStringLiteral("#index"));
    EXPECT_EQ(form.FunktionenLable->toolTip(), QStringLiteral("#functions"));
    // The label acts on the release alone, so no press is sent.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), form.IndexLabel->mapToGlobal(QPointF(2, 2)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.IndexLabel, &release);
    EXPECT_LT(form.Browser->verticalScrollBar()->value(), form.Browser->verticalScrollBar()->maximum());
}

TEST_F(HilfeFormTest, AModalDialogsHelpButtonOpensItsAnchorAndTheHelpTakesInput)
{
    UseTestArchive();
    owner->show();
    TWieZuordnenForm dialog(owner.get(), QStringLiteral("DB"), QStringLiteral("Cat"));
    // Set before exec(), which would otherwise make the dialog application-modal and shut the help
    // window out from input.
    dialog.setWindowModality(Qt::WindowModal);
    QObject::connect(&dialog, &TWieZuordnenForm::HelpRequested,
                     [](const QString& page, const QString& anchor) { ShowHelp(page, anchor); });
    // Set at the end of the checks, so a dialog that closes before they have run fails the test.
    bool checked = false;
    // exec() does not return until the dialog closes, so the steps are queued beforehand and run
    // inside its event loop.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.HilfeButton->click();
        Settle();
        THilfeForm* help = HelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_GT(help->Browser->verticalScrollBar()->value(), 0);
        // A window-modal dialog blocks only its owner's window, and the help window is none of
        // its ancestors: a link in it works while the dialog is shown.
        EXPECT_EQ(help->parentWidget(), nullptr);
        // Opening the help must leave the dialog open and still modal.
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        EXPECT_TRUE(ClickLink(help->Browser, QStringLiteral("second.htm")));
        EXPECT_TRUE(help->Browser->toPlainText().contains(QStringLiteral("Second page")));
        checked = true;
        // Ends exec(), so that the test can go on.
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(checked);
}

} // namespace

// Music in the whole window over a real database: Play - List takes only the music of the
// result list, Slide - Show only its pictures, a play-list file opens with the database's
// records, the preview refuses to play while a play list is open, and a search stops it.
#include "DocumentWindowFixture.h"

#include "../../media/widgets/ScriptedDevice.h"
#include "common/KvUTIL.h"
#include "database/DBManager.h"
#include "mainwindow/preview/PreviewPane.h"
#include "media/widgets/PlayListFenster.h"
#include "media/widgets/PlayerFrameUnit.h"
#include "media/widgets/SlideShowFenster.h"

#include <QAction>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

namespace kvtest {
namespace {

// Replaces the sound device and the slide show, so playing and showing leave records instead of
// sound and windows. One device is noted per player that asks for one, which makes devices.size()
// a count of the players opened so far.
class MusicWindowTest : public DocumentWindowTest {
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        form->NewMusicDevice = [this] {
            auto device = std::make_unique<TScriptedDevice>();
            // The raw pointer is taken before ownership leaves with the return value. It is valid
            // only as long as the player holding the device lives.
            devices << device.get();
            return device;
        };
        // The show is never run; only the file names it was given are kept, one list per start.
        form->RunSlideShow = [this](TSlideShowForm& show) { shown << Paths(show.Files); };
    }
    void TearDown() override
    {
        // PlayListForm lives outside the fixture, so a window left open would reach into the next
        // test. It goes before the base fixture is torn down; deleting a null pointer does
        // nothing.
        delete PlayListForm.data();
        DocumentWindowTest::TearDown();
    }
    static QStringList Paths(const TFileInfos& files)
    {
        QStringList names;
        for (const TFileInfo& f : files)
            names << QFileInfo(f.FullPath).fileName();
        return names;
    }
    // Needs an open play list, since PlayListForm is dereferenced without a check; the tests
    // assert that first.
    QStringList PlayListNames() const
    {
        QStringList names;
        for (int r = 0; r < PlayListForm->Model()->rowCount(); ++r)
            names << QFileInfo(PlayListForm->Model()->Item(r).File.FullPath).fileName();
        return names;
    }

    QList<TScriptedDevice*> devices; // owned by their player frames
    QList<QStringList> shown;
};

TEST_F(MusicWindowTest, PlayListTakesTheMusicAndSlideShowThePicturesOfTheWholeList)
{
    const TFileInfos docs = Catalogue({"a.mp3", "b.txt", "c.wav", "d.jpg", "e.bmp"});
    List(docs);
    // Row 1 is b.txt, neither music nor picture, so an action that looked only at the selection
    // would find nothing.
    SKIP_WITHOUT_FOCUS(Select({1})); // all rows count, not only the selected one
    ASSERT_TRUE(Run("SlideShowAction"));
    EXPECT_EQ(shown, (QList<QStringList>{{"d.jpg", "e.bmp"}}));
    ASSERT_TRUE(Run("PlayListAction"));
    ASSERT_FALSE(PlayListForm.isNull());
    EXPECT_EQ(PlayListNames(), (QStringList{"a.mp3", "c.wav"}));
    // An equal id shows that the list's own record was handed on, not one newly built from the
    // path.
    EXPECT_EQ(PlayListForm->Model()->Item(0).File.FileID, docs[0].FileID);
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(QFileInfo(devices[0]->OpenFile).fileName(), "a.mp3"); // it starts the first song
    // A second start replaces the unchanged window.
    const QPointer<TPlayListForm> first = PlayListForm;
    ASSERT_TRUE(Run("PlayListAction"));
    // The QPointer turns null only when its object is destroyed, so this proves the first window
    // is really gone and not merely hidden.
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(PlayListForm.isNull());

    // Nothing to play or show opens nothing.
    delete PlayListForm.data();
    // Leaves b.txt as the only row, which neither action can use.
    List({docs[1]});
    SKIP_WITHOUT_FOCUS(Select({0}));
    shown.clear();
    // Execute still reports true: the action ran, it just found nothing to open.
    ASSERT_TRUE(Run("PlayListAction"));
    ASSERT_TRUE(Run("SlideShowAction"));
    EXPECT_TRUE(PlayListForm.isNull());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(MusicWindowTest, APlayListLocksThePreviewUntilTheLinkClosesIt)
{
    const TFileInfos docs = Catalogue({"a.mp3", "b.mp3"});
    List(docs);
    form->PreviewMusic(docs[1].FullPath);
    ASSERT_NE(form->MusicPlayer, nullptr);
    ASSERT_EQ(devices.size(), 1);
    TScriptedDevice* preview = devices[0];
    EXPECT_EQ(preview->OpenFile, docs[1].FullPath);
    EXPECT_TRUE(form->MusicPlayer->Embedded);
    EXPECT_TRUE(form->MusicPlayer->PrevButton->isHidden());

    SKIP_WITHOUT_FOCUS(Select({0}));
    ASSERT_TRUE(Run("PlayListAction")); // the preview stops first
    EXPECT_TRUE(preview->Calls.contains("Close"));
    ASSERT_FALSE(PlayListForm.isNull());
    // The first preview has already played, so its calls are cleared; otherwise the check for
    // "Play" below would see the old entry.
    preview->Calls.clear();
    form->PreviewMusic(docs[1].FullPath);
    EXPECT_EQ(form->ViewerPane->ViewerPageControl->currentWidget(), form->ViewerPane->MP3Sheet);
    EXPECT_TRUE(form->MusicPlayer->isHidden());
    EXPECT_FALSE(form->MusicVorschauGesperrtLabel->isHidden());
    EXPECT_FALSE(form->ClosePLAndStartMusicLabel->isHidden());
    EXPECT_FALSE(preview->Calls.contains("Play"));

    form->ClosePLAndStartMusicLabelClick();
    EXPECT_TRUE(PlayListForm.isNull());
    EXPECT_TRUE(form->MusicVorschauGesperrtLabel->isHidden());
}

TEST_F(MusicWindowTest, ASearchStopsThePreviewsMusic)
{
    const TFileInfos docs = Catalogue({"a.mp3"});
    form->PreviewMusic(docs[0].FullPath);
    ASSERT_EQ(devices.size(), 1);
    // Without this the check after the search would also pass for a device that had never started.
    ASSERT_EQ(devices[0]->CurrentMode, TMediaMode::Playing);
    form->RunSearch(TDBSuchAuftrag{});
    Settle();
    EXPECT_NE(devices[0]->CurrentMode, TMediaMode::Playing);
    EXPECT_TRUE(devices[0]->Calls.contains("Close"));
}

TEST_F(MusicWindowTest, APlayListFileOpensWithTheRecordsOfItsDatabase)
{
    const TFileInfos docs = Catalogue({"a.mp3", "b.txt"});
    const QString outside = MakeFiles({"extern.mp3"}).value(0);
    const QString kpl = home->path() + "/liste.kpl";
    // Each line is "id=path". The four entries are a catalogued song under the wrong id 99, a
    // catalogued text file, a song that does not exist and an existing song the database does not
    // know. Only the first and the last are expected in the list, in file order.
    const QByteArray text = "99=" + docs[0].FullPath.toUtf8() + "\r\n7=" + docs[1].FullPath.toUtf8() + "\r\n5=" +
                            (home->path() + "/fehlt.mp3").toUtf8() + "\r\n1=" + outside.toUtf8() + "\r\n";
    ASSERT_TRUE(WriteTextFile(kpl, text));
    form->FileList1->OpenPlayList(serverID, kpl); // what a double click on the ".kpl" document calls
    ASSERT_FALSE(PlayListForm.isNull());
    EXPECT_EQ(PlayListNames(), (QStringList{"a.mp3", "extern.mp3"}));
    EXPECT_EQ(PlayListForm->Model()->Item(0).File.FileID, docs[0].FileID); // the id in the file is not used
    EXPECT_EQ(PlayListForm->PlayListFileName, kpl);
    // The properties page saves the open list through the window's hook.
    const QString copy = home->path() + "/kopie.kpl";
    ASSERT_TRUE(form->PlayListOpen());
    ASSERT_TRUE(form->SavePlayList(copy));
    EXPECT_TRUE(QFileInfo::exists(copy));

    // Closed first, so that the null check after the failed opening speaks about that opening and
    // not about the window from before.
    delete PlayListForm.data();
    // A missing file is reported by an exception, and no empty play list window may stay behind.
    EXPECT_THROW(form->OpenPlayList(serverID, home->path() + "/keine.kpl"), std::exception);
    EXPECT_TRUE(PlayListForm.isNull());
}

TEST_F(MusicWindowTest, TheLanguageScriptTranslatesTheCaptionsAndThePreviewsPlayer)
{
    const TFileInfos docs = Catalogue({"a.mp3"});
    // The player has to exist before the language changes; the tooltip check below then shows that
    // the translation also reaches widgets already made.
    form->PreviewMusic(docs[0].FullPath);
    ASSERT_NE(form->MusicPlayer, nullptr);
    QAction* french = nullptr;
    // Found by the language code in the action's data, because the visible captions may themselves
    // change with the language.
    for (QAction* a : form->SprachAktionen)
        if (a->data().toString() == QLatin1String("FRA"))
            french = a;
    ASSERT_NE(french, nullptr);
    // The handler takes the chosen language from the action passed to it, so calling it with the
    // French one gives French captions.
    form->DEUActionExecute(french);
    EXPECT_EQ(form->PlayListAction->text(), QStringLiteral("Liste de lecture"));
    EXPECT_EQ(form->SlideShowAction->text(), QStringLiteral("Diaporama"));
    EXPECT_EQ(form->MusicVorschauGesperrtLabel->text(), QStringLiteral("Aperçu non disponible"));
    EXPECT_EQ(form->MusicPlayer->PlayButton->toolTip(), QStringLiteral("Lecture"));
}

} // namespace
} // namespace kvtest

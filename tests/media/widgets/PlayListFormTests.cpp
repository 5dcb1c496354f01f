// The play-list window on a scripted device: the order of play, failed starts, deletion,
// drops, saving and the close questions, compact mode, and its language sections.
#include "ScriptedDevice.h"
#include "common/LangScript.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "media/PlayListGeometry.h"
#include "media/widgets/PlayListFenster.h"
#include "media/widgets/PlayerFrameUnit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Builds a play-list window whose player runs on a scripted device, then lets the tests step
// through playback by hand. Make() hands the device to the player and keeps a plain pointer to it,
// through which a test sets failures and reads the calls made. Tick() stands for the end of a
// song, and Playing() tells which file the device has open. The device pointer is good only while
// the player lives, so it must not be used once the form is deleted.
class PlayListFormTest : public ::testing::Test {
protected:
    QString Song(const QString& name)
    {
        const QString path = Tmp.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(300, '\0'));
        return path;
    }
    TFileInfos Files(const QStringList& names)
    {
        TFileInfos files;
        // Each call numbers its files from 11 upwards, so the first file of a list has ID 11.
        // CloseQuestions relies on that number in the saved text.
        int id = 10;
        for (const QString& n : names) {
            TFileInfo f;
            f.FullPath = Song(n);
            f.FileID = ++id;
            f.Description = n;
            files << f;
        }
        return files;
    }
    TPlayListForm* Make(const QStringList& names, const QString& fileName = {}, TPlayListHooks hooks = {})
    {
        auto device = std::make_unique<TScriptedDevice>();
        // The plain pointer has to be taken before the move below, which leaves the local
        // unique_ptr empty.
        Device = device.get();
        auto* player = new TPlayerFrame(nullptr, std::move(device));
        Form = new TPlayListForm(nullptr, Files(names), fileName, std::move(hooks), player);
        // The global pointer is set here by the test, so that CloseQuestions can see the form
        // clear it on closing.
        PlayListForm = Form;
        return Form;
    }
    QString Playing() const { return QFileInfo(Device->OpenFile).fileName(); }
    // The song ends, or never started: the player's tick asks for the next one.
    void Tick()
    {
        // Only a playing song is turned into an ended one. A paused song, or a start that failed,
        // keeps its mode when the tick runs.
        if (Device->CurrentMode == TMediaMode::Playing)
            Device->CurrentMode = TMediaMode::Other;
        Form->MusicPlayer->PlayerTimerTimer();
    }
    void TearDown() override
    {
        // Form is a QPointer and turns null when a closed window has deleted itself, so nothing is
        // deleted twice.
        if (Form)
            delete Form.data();
    }

    QTemporaryDir Tmp;
    TScriptedDevice* Device = nullptr;
    QPointer<TPlayListForm> Form;
};

TEST_F(PlayListFormTest, PlaysInOrderAndRepeats)
{
    Make({"A.wav", "B.wav", "C.wav"});
    // No tick has run yet: building the form already starts the first entry.
    EXPECT_EQ(Playing(), "A.wav");
    EXPECT_EQ(Form->PlayListHeaderPanel->text(), "A.wav");
    EXPECT_EQ(Form->Model()->CurrentRow(), 0);
    QStringList order;
    // Starting from A the four ticks give B, C, A and B. The third shows the wrap from the last
    // entry to the first, and the fourth leaves B playing so that one step back lands on A.
    for (int i = 0; i < 4; ++i) {
        Tick();
        order << Playing();
    }
    EXPECT_EQ(order, QStringList({"B.wav", "C.wav", "A.wav", "B.wav"}));
    Form->MusicPlayer->PrevButton->click();
    EXPECT_EQ(Playing(), "A.wav");
    Form->MusicPlayer->PrevButton->click(); // at the first entry nothing happens
    EXPECT_EQ(Playing(), "A.wav");
    // The form is never shown in this test, so isVisible() would be false for all its children.
    // isVisibleTo() asks whether they would appear if the form did.
    EXPECT_TRUE(Form->MusicPlayer->NextButton->isVisibleTo(Form));
    EXPECT_FALSE(Form->MusicPlayer->MP3InfoGB->isVisibleTo(Form));
}

TEST_F(PlayListFormTest, BrokenEntriesAreSkippedAndAllBrokenStopsAfterOneRound)
{
    Make({"A.wav", "B.wav", "C.wav"});
    // The failure is set after Make(), when A has already started, so it first matters when the
    // tick moves on to B.
    Device->FailingOpens << Tmp.filePath("B.wav");
    Tick();
    EXPECT_EQ(Device->OpenFile, QString()); // B failed
    Tick();
    EXPECT_EQ(Playing(), "C.wav"); // skipped within a tick
    for (const char* n : {"A.wav", "B.wav", "C.wav"})
        Device->FailingOpens << Tmp.filePath(QLatin1String(n));
    // C is playing and its next open will fail as well. From here the ticks try A, B and C once
    // each; the seven remaining ticks open nothing.
    Device->Calls.clear();
    for (int i = 0; i < 10; ++i)
        Tick();
    EXPECT_EQ(Device->Calls.filter(QStringLiteral("Open ")).size(), 3); // one round, then quiet
    // A step of the user's tries again.
    Device->FailingOpens.clear();
    // After the quiet round a click has to start a song and also bring the automatic advance back,
    // which the tick after it checks.
    Form->MusicPlayer->NextButton->click();
    EXPECT_FALSE(Playing().isEmpty());
    Tick();
    EXPECT_FALSE(Playing().isEmpty());
}

TEST_F(PlayListFormTest, DeletingTheCurrentEntryForgetsItOnly)
{
    Make({"A.wav", "B.wav", "C.wav"});
    Tick(); // B plays
    // DeleteSelected works on the selection of the list view, not on the entry being played, so B
    // has to be selected first even though it is current.
    Form->Liste->selectionModel()->select(Form->Model()->index(1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Form->DeleteSelected();
    EXPECT_EQ(Form->Model()->rowCount(), 2);
    // With B gone no row is current and the model answers -1. The step after that goes to row 0,
    // which is why A follows below and not C, the entry that came after B.
    EXPECT_EQ(Form->Model()->CurrentRow(), -1);
    EXPECT_EQ(Playing(), "B.wav"); // plays on
    EXPECT_TRUE(Form->PLSpeichernButton->isHidden()); // a list from a selection never offers to save
    Tick();
    EXPECT_EQ(Playing(), "A.wav"); // the next song is the first entry
}

TEST_F(PlayListFormTest, DropsFromItselfAndFromTheResultList)
{
    QObject fileList;
    TFileInfos dragged;
    TPlayListHooks hooks;
    // The drop source is recognised by its address alone, so a plain QObject can stand for the
    // result list. The hook below hands over whatever dragged holds at the moment of the drop.
    hooks.IsFileList = [&](const QObject* s) { return s == &fileList; };
    hooks.FileListSelection = [&] { return dragged; };
    // A file name is given so that a change to the list brings up the save button, unlike in the
    // deletion test above.
    Make({"A.wav", "B.wav", "C.wav"}, Tmp.filePath("list.kpl"), hooks);
    Form->resize(300, 400);
    Form->show();
    // Showing the window and running the events lays out the list; visualRect() and the viewport
    // height below depend on that.
    QApplication::processEvents();
    auto names = [&] {
        QStringList n;
        for (int i = 0; i < Form->Model()->rowCount(); ++i)
            n << Form->Model()->Item(i).File.Description;
        return n;
    };
    const QRect first = Form->Liste->visualRect(Form->Model()->index(0));
    Form->Liste->selectionModel()->select(Form->Model()->index(2), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // One pixel below the top of A lies in its upper part, so C is put before A and not after it.
    Form->ListeDragDrop(Form->Liste, first.top() + 1);
    EXPECT_EQ(names(), QStringList({"C.wav", "A.wav", "B.wav"}));
    EXPECT_FALSE(Form->PLSpeichernButton->isHidden());

    dragged = Files({"X.mp3", "picture.jpg"});
    // The drop below the last entry puts the new song at the top of the list, not at its end. The
    // picture is left out, so a single row is added and selected.
    Form->ListeDragDrop(&fileList, Form->Liste->viewport()->height() - 2); // empty space below the entries
    EXPECT_EQ(names(), QStringList({"X.mp3", "C.wav", "A.wav", "B.wav"}));
    EXPECT_EQ(Form->Liste->selectionModel()->selectedRows().size(), 1);
    // No source at all, as with a drag from another program, is refused just like an object the
    // hook does not know.
    EXPECT_FALSE(Form->AcceptsDragFrom(nullptr));
    QObject stranger;
    EXPECT_FALSE(Form->AcceptsDragFrom(&stranger));
    EXPECT_TRUE(Form->AcceptsDragFrom(&fileList));
}

TEST_F(PlayListFormTest, CloseQuestions)
{
    bool pending = false;
    QStringList warned;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    int asked = 0;
    TPlayListHooks hooks;
    // The hooks capture the locals by reference, so the test changes the answers between calls
    // without building a new form.
    hooks.PlayListPending = [&] { return pending; };
    hooks.Warn = [&](QWidget*, const QString& caption, const QString& text) { warned << caption << text; };
    hooks.Ask = [&](QWidget*, const QString&, const QString& text) {
        ++asked;
        EXPECT_EQ(text, Message66);
        return answer;
    };
    const QString file = Tmp.filePath("list.kpl");
    Make({"A.wav", "B.wav"}, file, hooks);
    EXPECT_TRUE(Form->CloseQuery()); // unchanged
    EXPECT_EQ(asked, 0);
    pending = true;
    // A pending play list refuses the close with a warning. The exact contents of warned show that
    // it appears once.
    EXPECT_FALSE(Form->CloseQuery());
    EXPECT_EQ(warned, QStringList({MsgDlgWarning, Message67}));
    pending = false;
    // Deleting B makes the list differ from its file, and only from then on does closing put the
    // question.
    Form->Liste->selectionModel()->select(Form->Model()->index(1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Form->DeleteSelected();
    ASSERT_FALSE(Form->PLSpeichernButton->isHidden());
    answer = QMessageBox::Cancel;
    // Cancel keeps the window open and leaves the global pointer in place; Yes saves to the given
    // file and then closes.
    EXPECT_FALSE(Form->close());
    EXPECT_EQ(PlayListForm.data(), Form.data());
    answer = QMessageBox::Yes;
    EXPECT_TRUE(Form->close());
    // Cleared when the window closes, not only when its deferred deletion comes.
    EXPECT_TRUE(PlayListForm.isNull());
    EXPECT_FALSE(Form.isNull());
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // One line is left because B was deleted: the ID 11 from Files(), an equals sign, the full
    // path and CR LF, in UTF-8.
    EXPECT_EQ(saved.readAll(), QStringLiteral("11=%1\r\n").arg(Tmp.filePath("A.wav")).toUtf8());
    // This has to be read before the deferred deletion below, which takes the form away.
    EXPECT_EQ(Device->CurrentMode, TMediaMode::Other);
    // Qt holds deferred deletions back until control returns to an event loop, and the test has
    // none running. Sending the events by type carries the deletion out here.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Form.isNull());
}

TEST_F(PlayListFormTest, SaveFailureKeepsTheButton)
{
    Make({"A.wav"}, Tmp.filePath("list.kpl"));
    Form->Liste->selectionModel()->select(Form->Model()->index(0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Form->DeleteSelected();
    // The folder does not exist, so the write fails and throws. The list must still count as
    // unsaved, and the button goes away only after the second save succeeds.
    EXPECT_THROW(Form->SavePlayList(Tmp.filePath("no/such/folder/list.kpl")), EFehler);
    EXPECT_FALSE(Form->PLSpeichernButton->isHidden());
    Form->SavePlayList(Tmp.filePath("list.kpl"));
    EXPECT_TRUE(Form->PLSpeichernButton->isHidden());
}

TEST(PlayListGeometry, CompactAndRestore)
{
    const QRect main(100, 50, 1000, 800);
    const QRect window(300, 200, 320, 400);
    const QRect compact = CompactGeometry(window, 4, 26, 60, main);
    // Worked out, the main window ends at x 1100 and y 850, so the compact window lies at 776, 744
    // with a height of 102. Restoring 400 pixels from 744 would end at 1144, which is why the next
    // check expects y 446.
    EXPECT_EQ(compact, QRect(1100 - 4 - 320, 850 - 4 - (8 + 60 + 26 + 8), 320, 102));
    // Restored below the main window's bottom edge: moved up to 4 pixels above it.
    EXPECT_EQ(RestoredGeometry(compact, 400, main), QRect(compact.x(), 850 - 4 - 400, 320, 400));
    // Room enough: it stays where it is.
    const QRect high(compact.x(), 60, 320, 102);
    EXPECT_EQ(RestoredGeometry(high, 400, main), QRect(compact.x(), 60, 320, 400));
    // The entry covers y 30 to 47, with its middle near 39. A drop at 40 still counts as before
    // the entry and one at 43 as after it, so the border lies a little below the middle.
    const QRect entry(0, 30, 100, 18);
    EXPECT_FALSE(DropsAfter(30, entry));
    EXPECT_FALSE(DropsAfter(40, entry));
    EXPECT_TRUE(DropsAfter(43, entry));
    EXPECT_TRUE(DropsAfter(47, entry));
}

TEST_F(PlayListFormTest, CompactModeAndBack)
{
    TPlayListHooks hooks;
    // The compact window is placed by the main window's rectangle, and this hook supplies it, as
    // the test has no main window.
    hooks.MainWindowGeometry = [] { return QRect(0, 0, 1200, 900); };
    Make({"A.wav"}, {}, hooks);
    Form->setGeometry(100, 100, 320, 420);
    Form->show();
    QApplication::processEvents();
    Form->MinButton->click();
    EXPECT_TRUE(Form->Compact);
    EXPECT_EQ(Form->SavedHeight, 420);
    // The compact height depends on the sizes of the child widgets, so it is only compared with
    // the old one. The way back is exact, since SavedHeight holds the 420.
    EXPECT_LT(Form->height(), 420);
    EXPECT_TRUE(Form->Liste->isHidden());
    EXPECT_FALSE(Form->ZeigenButton->isHidden());
    Form->ZeigenButton->click();
    EXPECT_FALSE(Form->Compact);
    EXPECT_EQ(Form->height(), 420);
    EXPECT_FALSE(Form->Liste->isHidden());
    EXPECT_TRUE(Form->ZeigenButton->isHidden());
}

// Every language has the three sections with every key, each language in its own words.
TEST(MediaLanguageSections, EveryLanguageHasEveryKey)
{
    const QStringList languages = QStringLiteral("DEU ENG FRA ITL NED DAN POR NOR SWE FIN ESP").split(u' ');
    const std::map<QString, QStringList> sections = {
        {"MusicPlayer", {"MP3InfoGB.Caption", "Label1.Caption", "Label2.Caption", "Label3.Caption", "Label4.Caption",
                         "Label5.Caption", "Label6.Caption", "PlayButton.Hint", "PauseButton.Hint", "StopButton.Hint",
                         "PrevButton.Hint", "NextButton.Hint", "ErrorLabel.Caption"}},
        {"PlayListForm", {"PlayListHeaderPanel.Caption", "ZeigenButton.Hint", "PlayListSchliessenButton.Hint",
                          "MinButton.Hint", "PLSpeichernButton.Hint"}},
        {"SlideShowForm", {"Caption", "StopPlayButton.Caption", "AnfangButton.Hint", "ZurueckButton.Hint",
                           "WeiterButton.Hint", "EndeButton.Hint", "SchliessenButton.Caption"}},
    };
    for (const auto& [name, keys] : sections) {
        QStringList words;
        for (const QString& lang : languages) {
            SCOPED_TRACE((name + u'-' + lang).toStdString());
            QStringList lines;
            // Section names join the form and the language, for example [MusicPlayer-DEU].
            GetSectionLines(QStringLiteral("[%1-%2]").arg(name, lang), lines);
            QStringList found;
            for (const QString& line : lines) {
                const qsizetype eq = line.indexOf(u'=');
                // A line without an equals sign gives -1 and one with an empty key gives 0; both
                // stop the test before left() and mid() use the position.
                ASSERT_GT(eq, 0);
                EXPECT_FALSE(line.mid(eq + 1).trimmed().isEmpty());
                found << line.left(eq);
            }
            // Lists are compared in order, so a missing, extra, repeated or moved key fails, not
            // just an unknown one.
            EXPECT_EQ(found, keys);
            words << lines.join(u'|');
        }
        // All lines of a section are joined to one text per language. If two languages have the
        // same text the count falls below 11, while single words shared by languages do no harm.
        words.removeDuplicates();
        EXPECT_EQ(words.size(), languages.size()) << name.toStdString();
    }
}

TEST_F(PlayListFormTest, TranslatedWindowAndFrame)
{
    const QString saved = Optionen.Language;
    // The language is set before Make() because the form takes its texts while it is built. Later
    // changes need LanguageChanged(), as the second half shows.
    Optionen.Language = QStringLiteral("DEU");
    Make({"A.wav"});
    EXPECT_EQ(Form->MusicPlayer->Label6->text(), "Kommentar");
    EXPECT_EQ(Form->MusicPlayer->NextButton->toolTip(), QString::fromUtf8("Nächstes Lied"));
    EXPECT_EQ(Form->PLSpeichernButton->toolTip(), "Playlist speichern unter");
    Optionen.Language = QStringLiteral("ENG");
    Form->LanguageChanged();
    // The header showed the song's name after the start; reloading the texts puts the caption back
    // there although A is still open.
    EXPECT_EQ(Form->PlayListHeaderPanel->text(), "Playlist");
    EXPECT_EQ(Form->MusicPlayer->Label6->text(), "Comment");
    EXPECT_EQ(Form->MinButton->toolTip(), "Sort");
    // Optionen is shared by all tests in the program. The checks above are EXPECTs, which do not
    // leave the test, so a failed one still reaches this line.
    Optionen.Language = saved;
}

} // namespace

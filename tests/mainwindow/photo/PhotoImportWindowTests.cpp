// The photo-import page in the whole window over a real database and real folders: the page
// opens with the tree borrowed and the menu gone, the Part's edge cases run as one table, the
// source and target follow the mount table, and the run can be cancelled half-way.
#include "../drop/DropWindowFixture.h"

#include "common/FileTimes.h"
#include "common/Messages.h"
#include "common/ShowHelp.h"
#include "mainwindow/actions/ActionRegistry.h"
#include "mainwindow/explorer/ExplorerView.h"
#include "mainwindow/explorer/ExplorerViews.h"
#include "mainwindow/photo/PhotoFolderBox.h"
#include "mainwindow/photo/PhotoPreviewPanel.h"
#include "platform/Environment.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using kvtest::ReadTextFile;
using kvtest::WriteTextFile;

// A mount table of the test's own: "/" on a fixed disk, the given folders with their file
// systems; a folder marked removable gets the device flag in a sysfs of its own.
class PhotoMounts : public kv::Environment {
public:
    // One row of the mount table. The folder must exist before the table is built: canonicalPath
    // gives an empty string for a missing folder, and the row would then lose its mount point.
    struct Mount {
        QString folder;
        QString fsType;
        QString source;
        bool removable = false;
    };
    explicit PhotoMounts(const QList<Mount>& mounts)
    {
        // The text follows the layout of /proc/self/mountinfo: id, parent id, device number, root,
        // mount point, options, a dash, file system type, source and super options. The root takes
        // id 1, so the folders count from 2 and name 1 as their parent.
        QByteArray text = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
        int id = 2;
        for (const Mount& m : mounts) {
            // The device number is derived from the id, so each folder has its own. The first
            // folder has id 2 and gets 0:42; a vfat card there yields "2 1 0:42 / <folder> rw -
            // vfat /dev/sdb1 rw".
            const QByteArray dev = "0:" + QByteArray::number(40 + id);
            text += QByteArray::number(id) + " 1 " + dev + " / " + QFile::encodeName(QDir(m.folder).canonicalPath()) +
                    " rw - " + m.fsType.toUtf8() + ' ' + m.source.toUtf8() + " rw\n";
            if (m.removable) {
                // The disk name comes from the id too, so id 2 gives "sdc" even when the source
                // column says /dev/sdb1. The link under dev/block, named by the device number, is
                // what ties the mount row to the disk's removable flag.
                const QString disk = QStringLiteral("sd%1").arg(QChar(u'a' + id));
                QDir().mkpath(m_dir.path() + "/block/" + disk);
                WriteTextFile(m_dir.path() + "/block/" + disk + "/removable", "1\n");
                QDir().mkpath(m_dir.path() + "/dev/block");
                ::symlink(QFile::encodeName(m_dir.path() + "/block/" + disk).constData(),
                          QFile::encodeName(m_dir.path() + "/dev/block/" + QString::fromLatin1(dev)).constData());
            }
            ++id;
        }
        WriteTextFile(m_dir.path() + "/mountinfo", text);
        // Installed last, when the table and the device folders are complete, so a reader of the
        // current environment does not meet a half-written table.
        setCurrent(this);
    }
    // The body runs before m_dir is destroyed, so the environment is withdrawn while its files
    // still exist. It resets to null instead of to an earlier environment, so two of these objects
    // must not overlap in time; the tests keep them in separate scopes.
    ~PhotoMounts() override { setCurrent(nullptr); }
    QString mountInfoPath() const override { return m_dir.path() + "/mountinfo"; }
    QString sysBlockPath() const override { return m_dir.path() + "/block"; }

private:
    // Holds the table and the device folders, and removes them with the object.
    QTemporaryDir m_dir;
};

// Gives the tests a card folder, a target folder and scripted answers. The page's messages and
// questions go to lambdas that note the text and return the answer field of this class, so a test
// sets the answers first, clicks, and then compares what was noted.
class PhotoImportTest : public kvtest::DropWindowTest {
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base set-up leaves only that function, so the failure has to be
        // checked here before the window and the folders are used.
        DropWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        card = home->path() + "/Karte";
        target = docs + "/Fotos";
        QDir().mkpath(card);
        QDir().mkpath(target);
        form->PhotoMessage = [this](const QString& text) { messages << text; };
        form->PhotoQuestion = [this](const QString& text) {
            messages << text;
            return answer152;
        };
        // Notes "existing<source" by file name and takes the next scripted answer. When the
        // answers run out it returns Cancel, so a question the test did not expect ends the run
        // and also shows up in replaceAsked.
        form->ReplaceQuestion = [this](const QString& existing, const QString& source) {
            replaceAsked << QFileInfo(existing).fileName() + u'<' + QFileInfo(source).fileName();
            return replaceAnswers.isEmpty() ? int(QMessageBox::Cancel) : replaceAnswers.takeFirst();
        };
        form->DropConfirm = [this](const QString&, const QString& text) {
            messages << text;
            return locationAnswer;
        };
    }

    // A small real JPEG whose pixels tell it apart, taken at a fixed time.
    QString Picture(const QString& folder, const QString& name, int shade)
    {
        // The shade sets both the pixels and the time: shade 40 gives the colour (40, 215, 80) and
        // 09:00:40 on the fixed day. It has to stay within 0 to 255 for the colour to be valid,
        // and differing shades let a copy be matched to its source by content.
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(QColor(shade, 255 - shade, 80));
        const QString path = folder + u'/' + name;
        EXPECT_TRUE(image.save(path, "JPG"));
        // Saving stamps the file with the current time, so it is opened again afterwards to set
        // the fixed one; setFileTime needs an open file.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(taken.addSecs(shade), QFileDevice::FileModificationTime);
        return path;
    }

    // Polls a condition while the event loop runs, so timers, queued signals and results from the
    // file model's thread can arrive. The condition is called many times, so it must bear being
    // repeated.
    static bool WaitFor(const std::function<bool()>& done, int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Asked once more after the deadline, so a condition that became true during the last
        // batch of events still counts.
        return done();
    }

    TExplorerViews& ex() { return *form->Explorer; }

    // Opens the page with the database root focused, then shows these folders.
    void OpenPage(const QString& source, const QString& dest)
    {
        // The command is run with the root as the current node, so the page always starts from the
        // same tree state, whichever node an earlier step left focused.
        tree().setCurrentIndex(tree().IndexOf(Root()));
        ASSERT_TRUE(form->Actions().Execute(QStringLiteral("FWAction")));
        ShowIn(*ex().FWQuelleListe, source);
        ShowIn(*ex().FWZielListe, dest);
    }
    // Both waits are bounded: the inner one gives a single request 5 seconds to report back, the
    // outer one repeats the request for 15. The outer limit is checked only between requests, so
    // with no answer at all the call can take about 25 seconds: a request begun just before the
    // limit, then the final check. The folder must be spelled exactly as ShownFolder returns it.
    void ShowIn(TExplorerView& list, const QString& folder)
    {
        // Under load the model may not have the folder, made a moment ago, as a row yet; the
        // list then shows the top, and is asked again.
        ASSERT_TRUE(WaitFor([&] {
            bool loaded = false;
            ex().ShowFolder(list, folder, [&loaded] { loaded = true; });
            return WaitFor([&] { return loaded; }) && list.ShownFolder() == folder;
        }, 15000)) << folder.toStdString();
        Settle();
    }
    // Selects the named files of the source list (the first one focused).
    void Choose(const QStringList& names)
    {
        // Clearing the selection model drops the current index as well as the selection, so
        // nothing from an earlier choice is carried into this one. An empty list of names
        // therefore leaves nothing chosen.
        TExplorerView& list = *ex().FWQuelleListe;
        list.selectionModel()->clear();
        for (const QString& n : names) {
            // The folder's model lists new files from its own thread, when it gets there.
            QModelIndex index;
            // The index is looked up afresh at each poll, because it is invalid until the row
            // exists and rows may still be arriving.
            ASSERT_TRUE(WaitFor([&] {
                index = ex().ViewIndexOf(list, list.ShownFolder() + u'/' + n);
                return index.isValid();
            })) << n.toStdString();
            list.selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // NoUpdate moves the focus without touching the selection, so the rows selected one
            // after another stay selected.
            if (n == names.first())
                list.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        }
    }
    void Mark(const QStringList& categories)
    {
        // Old marks go first, so the marked set is exactly the given list; an empty list leaves no
        // category marked.
        tree().Core().ClearMarks();
        for (const QString& c : categories)
            tree().Core().SetMarked(Node(c), true);
    }
    // The target folder: "name<IMG_n" for a copy of source IMG_n, "name=old" for what was there.
    QStringList TargetEntries(const QString& folder, const QStringList& sources)
    {
        // Hidden and system entries are listed too, so a leftover temporary file in the target
        // would appear in the result and fail the comparison.
        QStringList out;
        for (const QString& e : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
            const QByteArray bytes = ReadTextFile(folder + u'/' + e);
            // The origin is found by content, not by name, which is how a renamed copy is
            // recognised: "Urlaub_1.jpg<IMG_1.jpg" has the bytes of IMG_1.jpg. A file that equals
            // neither "old" nor a source, such as a copy cut short, is marked "?".
            QString origin = bytes == "old" ? QStringLiteral("=old") : QStringLiteral("?");
            for (const QString& s : sources)
                if (bytes == ReadTextFile(s))
                    origin = u'<' + QFileInfo(s).fileName();
            out << e + origin;
        }
        return out;
    }
    // The names the list shows in its folder, sorted.
    QStringList ListedNames(TExplorerView& list)
    {
        // Reads the rows from the view's model and not from the disk, so the result shows what the
        // list has learned so far. Callers that expect a recent change wrap it in WaitFor.
        QStringList names;
        const QAbstractItemModel* model = list.model();
        for (int row = 0; row < model->rowCount(list.rootIndex()); ++row)
            names << model->index(row, 0, list.rootIndex()).data().toString();
        names.sort();
        return names;
    }
    // Takes the category's files from whatever folder they lie in. It suits tests that file into
    // one folder; the table of edge cases filters by folder itself, because its cases share one
    // database.
    QStringList FiledNames(const QString& category)
    {
        QStringList names;
        for (const QString& p : FilesOf(Id(category)))
            names << QFileInfo(p).fileName();
        names.sort();
        return names;
    }

    QString card;
    QString target;
    // Returned by PhotoQuestion, the question asked when no category is marked.
    int answer152 = QMessageBox::Yes;
    // Returned by DropConfirm, which the page uses to question a network target.
    bool locationAnswer = true;
    // Used up from the front, one answer for each replace question.
    QList<int> replaceAnswers;
    QStringList replaceAsked;
    const QDateTime taken{QDate(2023, 8, 1), QTime(9, 0, 0)};
};

TEST_F(PhotoImportTest, ThePageBorrowsTheTreeAndGivesItBack)
{
    OpenPage(card, target);
    EXPECT_EQ(form->MainLayout.PageControl->currentWidget(), form->FWSheet);
    EXPECT_TRUE(form->FWBaumPanel->isAncestorOf(form->Baum1));
    EXPECT_FALSE(form->menuBar()->isVisible());
    EXPECT_TRUE(form->ImportPageActive);
    EXPECT_TRUE(form->CollectActionInputs().PhotoPage);
    // The main page's commands are off while the page is open.
    form->Actions().UpdateAll();
    // Needs the UpdateAll above: the enabled state is read from the action, and the rules set it
    // during that update.
    EXPECT_FALSE(form->Actions().Action(QStringLiteral("CreateDBAction"))->isEnabled());
    EXPECT_TRUE(form->FWActionButton->isEnabled());
    EXPECT_TRUE(form->FWZielNeuerOrdnerButton->isEnabled());
    EXPECT_TRUE(form->FWQuelleListeUpButton->isEnabled());
    EXPECT_FALSE(form->FWActionAbbruchButton->isEnabled());
    EXPECT_FALSE(form->FWActionProgressbar->isVisible());
    EXPECT_FALSE(form->FWDateinameEdit->isVisible());
    EXPECT_EQ(form->FWZielCB->Folder(), target);

    // Up to "/", where the button goes off.
    ShowIn(*ex().FWZielListe, home->path());
    // One click goes up one level, so the loop walks the path's parents, for example from /tmp/x
    // to /tmp and then to "/". Each step waits for the list, because a click made before the
    // folder is shown would start from the old one.
    for (QString at = home->path(); at != QLatin1String("/"); at = QFileInfo(at).absolutePath()) {
        form->FWZielListeUpButton->click();
        const QString up = QFileInfo(at).absolutePath();
        ASSERT_TRUE(WaitFor([&] { return ex().FWZielListe->ShownFolder() == up; }));
    }
    ASSERT_TRUE(WaitFor([&] { return ex().FWZielListe->ShownFolder() == QLatin1String("/"); }));
    EXPECT_FALSE(form->FWZielListeUpButton->isEnabled());

    // The new-folder button makes the folder inside the target and browses into it.
    ShowIn(*ex().FWZielListe, target);
    // The spaces around the name check that it is trimmed: the folder that appears is "Sommer".
    form->NewFolderName = [](const QString&) { return QStringLiteral("  Sommer  "); };
    form->FWZielNeuerOrdnerButton->click();
    ASSERT_TRUE(WaitFor([&] { return ex().FWZielListe->ShownFolder() == target + "/Sommer"; }));
    EXPECT_TRUE(QFileInfo(target + "/Sommer").isDir());
    ShowIn(*ex().FWZielListe, target);
    form->FWZielNeuerOrdnerButton->click(); // it exists now: the reason is told
    // One message in total also proves that the first, successful click reported nothing.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(ex().FWZielListe->ShownFolder(), target);

    // Ticking the rename box shows the name row with the description's text.
    form->FWBeschreibungEdit->setText(QStringLiteral("Urlaub"));
    // A click is used and not setChecked, so the box goes through the same signals as a user's
    // tick.
    form->FWDateinamenAnpassen->click();
    EXPECT_TRUE(form->FWDateinameEdit->isVisible());
    EXPECT_EQ(form->FWDateinameEdit->text(), QStringLiteral("Urlaub"));
    form->FWDateinamenAnpassen->click();
    EXPECT_FALSE(form->FWDateinameHinweisLabel->isVisible());

    QStringList help;
    // The handler is global and the lambda refers to a local list, so the former handler is put
    // back right after the click.
    const THelpHandler saved = SetHelpHandler([&help](const QString& page, const QString& anchor) { help << page + u'#' + anchor; });
    form->FWHilfeButton->click();
    SetHelpHandler(saved);
    EXPECT_EQ(help, QStringList{"#Fotowizard"});

    form->FWSchliessenButton->click();
    EXPECT_EQ(form->MainLayout.PageControl->currentWidget(), form->MainLayout.HauptSeite);
    EXPECT_FALSE(form->FWBaumPanel->isAncestorOf(form->Baum1));
    EXPECT_TRUE(form->menuBar()->isVisible());
    EXPECT_FALSE(form->ImportPageActive);
    EXPECT_FALSE(form->CollectActionInputs().PhotoPage);
}

// The inodes this process watches with inotify, from the kernel's own account of its fds.
QSet<quint64> WatchedInodes()
{
    // Walks this process's open descriptors, picks those whose link target says inotify, and reads
    // their watches from the matching fdinfo entry. A descriptor can vanish between the listing
    // and the reading, so a failed readlink or open just skips it.
    QSet<quint64> inodes;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        // readlink writes no terminating zero, so the length it returns is what bounds the text in
        // the comparison.
        const ssize_t n = ::readlink(QFile::encodeName(fd.filePath()).constData(), target, sizeof target - 1);
        if (n <= 0 || QByteArray(target, n) != "anon_inode:inotify")
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd.fileName());
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : info.readAll().split('\n')) {
            // A watch line looks like "inotify wd:1 ino:9e7e sdev:...". The digits start 5
            // characters after the found position and run to the next space; they are hexadecimal,
            // so 9e7e becomes 40574, which can be compared with st_ino.
            const int at = line.indexOf(" ino:");
            if (!line.startsWith("inotify") || at < 0)
                continue;
            const QByteArray hex = line.mid(at + 5, line.indexOf(' ', at + 5) - at - 5);
            inodes.insert(hex.toULongLong(nullptr, 16));
        }
    }
    return inodes;
}

// Gives 0 when the path cannot be read. A caller that expects a watch then fails, while one that
// expects none would pass, so the folders must exist during the test.
quint64 InodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

TEST_F(PhotoImportTest, ClosingThePageStopsWatchingTheCardAndTheTarget)
{
    Picture(card, QStringLiteral("IMG_1.jpg"), 10);
    // Two rounds, so that closing is also checked for a page that had been closed and opened
    // before.
    for (int round = 0; round < 2; ++round) {
        OpenPage(card, target);
        ASSERT_TRUE(ListedNames(*ex().FWQuelleListe).contains("IMG_1.jpg"));
        const bool followed = WaitFor([&] {
            const QSet<quint64> watched = WatchedInodes();
            return watched.contains(InodeOf(card)) && watched.contains(InodeOf(target));
        });
        // Past the kernel's limit of inotify instances Qt polls instead, and nothing shows here.
        if (!followed && round == 0 && WatchedInodes().isEmpty())
            GTEST_SKIP() << "this process holds no inotify watches";
        ASSERT_TRUE(followed) << "the open page follows both folders";

        // Closing must release the watches on both folders. The wait is needed because the watcher
        // may let go only after further events.
        form->FWSchliessenButton->click();
        EXPECT_FALSE(ex().PhotoActive());
        EXPECT_TRUE(WaitFor([&] {
            const QSet<quint64> watched = WatchedInodes();
            return !watched.contains(InodeOf(card)) && !watched.contains(InodeOf(target));
        })) << "round " << round;
        // Opened again, the lists show and follow their folders as before.
        Picture(card, QStringLiteral("IMG_2.jpg"), 20);
    }
    // IMG_2.jpg was written while the page was closed, so its presence shows that opening reads
    // the folder anew. IMG_3.jpg comes while the page is open and no folder is requested again, so
    // it can appear only if the list follows the folder.
    OpenPage(card, target);
    EXPECT_EQ(ListedNames(*ex().FWQuelleListe), (QStringList{"IMG_1.jpg", "IMG_2.jpg"}));
    Picture(card, QStringLiteral("IMG_3.jpg"), 30);
    EXPECT_TRUE(WaitFor([&] { return ListedNames(*ex().FWQuelleListe).size() == 3; }));
    form->FWSchliessenButton->click();
}

TEST_F(PhotoImportTest, ThePreviewShowsTheFocusedPictureOnceTheListIsQuiet)
{
    Picture(card, "IMG_1.jpg", 10);
    ASSERT_TRUE(WriteTextFile(card + "/notes.txt", "text"));
    OpenPage(card, target);
    TExplorerView& list = *ex().FWQuelleListe;
    // No events run between this call and the next check, so a preview that waits for a timer
    // cannot have appeared yet. The same check after a WaitFor would prove nothing about the
    // delay.
    list.setCurrentIndex(ex().ViewIndexOf(list, card + "/IMG_1.jpg"));
    EXPECT_FALSE(form->FWQuelleVorschauPanel->HasPicture()) << "not before the list is quiet";
    ASSERT_TRUE(WaitFor([&] { return form->FWQuelleVorschauPanel->HasPicture(); }));
    EXPECT_EQ(form->FWQuelleVorschauPanel->ShownPath(), card + "/IMG_1.jpg");
    EXPECT_TRUE(form->FWQuelleVorschauPanel->Caption->text().isEmpty());
    // A text file has no picture: the panel drops the earlier one and its caption, empty until
    // now, carries the message.
    list.setCurrentIndex(ex().ViewIndexOf(list, card + "/notes.txt"));
    ASSERT_TRUE(WaitFor([&] { return !form->FWQuelleVorschauPanel->HasPicture(); }));
    EXPECT_EQ(form->FWQuelleVorschauPanel->Caption->text(), Message148);
    // The header button hides the column's preview.
    form->SpeedButton1->click();
    EXPECT_FALSE(form->FWQuelleVorschauPanel->isVisible());
}

// The Part's edge cases and the mends, each as one run of the page.
TEST_F(PhotoImportTest, EdgeCasesOfTheRun)
{
    // One row of the table: the state before the run, the scripted answers and the full outcome.
    // The lists are compared whole, so an extra file, question or message fails the case just as a
    // missing one does.
    struct Case {
        const char* name;
        QStringList marks;
        // 0 stands in the rows where the question is not expected; such a question would still be
        // caught, because its text would be in the messages but not in "told".
        int answer152;
        QStringList existing;   // files "old" in the target beforehand
        QList<int> replace;     // answers to the replace question
        QString rename;         // the new name; empty: names kept
        bool sourceAsTarget;
        QStringList entries;    // the target afterwards
        QStringList filed;      // names under Privat (and Briefe)
        QStringList asked;      // replace questions
        QStringList told;       // messages and questions, in order
    };
    const QStringList three{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"};
    // The replace answers are used in order. With No and Yes for the conflicts on IMG_1 and IMG_3,
    // the first stays "old", the third is overwritten, and IMG_2 is copied without a question.
    // With Cancel on IMG_2, IMG_1 stays copied and filed and IMG_3 is not reached.
    const Case cases[] = {
        {"filed under both marks", {"Privat", "Briefe"}, 0, {}, {}, {}, false,
         {"IMG_1.jpg<IMG_1.jpg", "IMG_2.jpg<IMG_2.jpg", "IMG_3.jpg<IMG_3.jpg"}, three, {}, {}},
        {"no marks, No to the question", {}, QMessageBox::No, {}, {}, {}, false, {}, {}, {}, {Message152}},
        {"no marks, Cancel to the question", {}, QMessageBox::Cancel, {}, {}, {}, false, {}, {}, {}, {Message152}},
        {"no marks, Yes copies unfiled", {}, QMessageBox::Yes, {}, {}, {}, false,
         {"IMG_1.jpg<IMG_1.jpg", "IMG_2.jpg<IMG_2.jpg", "IMG_3.jpg<IMG_3.jpg"}, {}, {}, {Message152}},
        {"replace No skips that file", {"Privat"}, 0, {"IMG_2.jpg"}, {QMessageBox::No}, {}, false,
         {"IMG_1.jpg<IMG_1.jpg", "IMG_2.jpg=old", "IMG_3.jpg<IMG_3.jpg"}, {"IMG_1.jpg", "IMG_3.jpg"},
         {"IMG_2.jpg<IMG_2.jpg"}, {}},
        {"replace Yes overwrites whole", {"Privat"}, 0, {"IMG_2.jpg"}, {QMessageBox::Yes}, {}, false,
         {"IMG_1.jpg<IMG_1.jpg", "IMG_2.jpg<IMG_2.jpg", "IMG_3.jpg<IMG_3.jpg"}, three, {"IMG_2.jpg<IMG_2.jpg"}, {}},
        {"replace Cancel stops the rest", {"Privat"}, 0, {"IMG_2.jpg"}, {QMessageBox::Cancel}, {}, false,
         {"IMG_1.jpg<IMG_1.jpg", "IMG_2.jpg=old"}, {"IMG_1.jpg"}, {"IMG_2.jpg<IMG_2.jpg"}, {}},
        {"each conflict asked once", {"Privat"}, 0, {"IMG_1.jpg", "IMG_3.jpg"}, {QMessageBox::No, QMessageBox::Yes},
         {}, false, {"IMG_1.jpg=old", "IMG_2.jpg<IMG_2.jpg", "IMG_3.jpg<IMG_3.jpg"}, {"IMG_2.jpg", "IMG_3.jpg"},
         {"IMG_1.jpg<IMG_1.jpg", "IMG_3.jpg<IMG_3.jpg"}, {}},
        {"Urlaub numbered, nothing overwritten", {"Privat"}, 0, {"Urlaub.jpg"}, {}, "Urlaub", false,
         {"Urlaub.jpg=old", "Urlaub_1.jpg<IMG_1.jpg", "Urlaub_2.jpg<IMG_2.jpg", "Urlaub_3.jpg<IMG_3.jpg"},
         {"Urlaub_1.jpg", "Urlaub_2.jpg", "Urlaub_3.jpg"}, {}, {}},
        {"a name with a slash is refused", {"Privat"}, 0, {}, {}, "Urlaub/2023", false, {}, {}, {}, {Message168}},
        {"dot-dot is refused", {"Privat"}, 0, {}, {}, "..", false, {}, {}, {}, {Message168}},
        {"source as target: Yes ends the run, file unchanged", {"Privat"}, 0, {}, {QMessageBox::Yes}, {}, true,
         {"IMG_1.jpg<IMG_1.jpg", "IMG_2.jpg<IMG_2.jpg", "IMG_3.jpg<IMG_3.jpg"}, {}, {"IMG_1.jpg<IMG_1.jpg"},
         {"Datei %1/IMG_1.jpg kann nicht auf sich selbst kopiert werden"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets new folders, because the database keeps the files that earlier cases
        // filed; the folder's path is what tells this case's files apart later.
        QTemporaryDir src(home->path() + "/srcXXXXXX");
        QStringList sources;
        // The shades are 40, 80 and 120, so the three pictures differ both in content and in
        // modification time.
        for (int i = 0; i < three.size(); ++i)
            sources << Picture(src.path(), three[i], 40 * (i + 1));
        QTemporaryDir dst(target + "/dstXXXXXX");
        const QString dest = c.sourceAsTarget ? src.path() : dst.path();
        for (const QString& e : c.existing)
            ASSERT_TRUE(WriteTextFile(dest + u'/' + e, "old"));
        OpenPage(src.path(), dest);
        Choose(three);
        Mark(c.marks);
        answer152 = c.answer152;
        replaceAnswers = c.replace;
        replaceAsked.clear();
        messages.clear();
        // The spaces around the description are there on purpose: the database must hold "Sommer
        // am See" without them.
        form->FWBeschreibungEdit->setText(QStringLiteral("  Sommer am See  "));
        form->FWDateinamenAnpassen->setChecked(!c.rename.isEmpty());
        form->FWDateinameEdit->setText(c.rename);
        // Counted before the click, so the difference afterwards belongs to this case alone.
        const int filesBefore = CountRows("SELECT count(*) FROM File");

        form->FWActionButton->click();
        Settle();

        QStringList told;
        // Only the message about a file copied onto itself contains a path, and the temporary
        // folder's name is not known until the case runs, so it is filled in here.
        for (const QString& m : c.told)
            told << QString(m).replace("%1", src.path());
        EXPECT_EQ(messages, told);
        EXPECT_EQ(replaceAsked, c.asked);
        EXPECT_EQ(TargetEntries(dest, sources), c.entries);
        if (!c.sourceAsTarget) {
            // The pictures must still be in the source with their bytes unchanged: the run copies
            // and does not move. When the source is also the target, the comparison above has
            // covered this.
            EXPECT_EQ(TargetEntries(src.path(), sources),
                      (QStringList{"IMG_1.jpg<IMG_1.jpg", "IMG_2.jpg<IMG_2.jpg", "IMG_3.jpg<IMG_3.jpg"}));
        }
        QStringList filedHere;
        // Earlier cases also filed under Privat, so only paths in this case's folder count.
        for (const QString& p : FilesOf(Id("Privat")))
            if (p.startsWith(dest + u'/'))
                filedHere << QFileInfo(p).fileName();
        filedHere.sort();
        EXPECT_EQ(filedHere, c.filed);
        const int filedNow = CountRows("SELECT count(*) FROM File") - filesBefore;
        // The File table gets one row per filed copy, however many categories it has: three
        // pictures under both Privat and Briefe add 3 rows, not 6. Copies made without a mark and
        // skipped files add none.
        EXPECT_EQ(filedNow, c.filed.size()) << "only copies are filed";
        if (c.marks.contains(QStringLiteral("Briefe"))) {
            QStringList briefe;
            for (const QString& p : FilesOf(Id("Briefe")))
                if (p.startsWith(dest + u'/'))
                    briefe << QFileInfo(p).fileName();
            briefe.sort();
            EXPECT_EQ(briefe, c.filed);
        }
        // Each copy keeps its source's time; a filed one has its description and its day.
        for (const QString& e : c.entries) {
            // Splits an entry at the "<": in "Urlaub_1.jpg<IMG_1.jpg" it is at 12, so the copy is
            // the first 12 characters and the source starts at 13. An "=old" entry has no "<" and
            // is passed over, since it is not a copy.
            const qsizetype from = e.indexOf(u'<');
            if (from < 0)
                continue;
            const QString copy = dest + u'/' + e.left(from);
            EXPECT_EQ(QFileInfo(copy).lastModified(), QFileInfo(src.path() + u'/' + e.mid(from + 1)).lastModified());
            if (c.filed.contains(e.left(from))) {
                // The directory and file name are joined in the query and compared with the full
                // path, which matches only if Dir_Name ends in a slash.
                kv::db::Statement st(Db(), "SELECT File_Description FROM File JOIN Dir ON File_Dir_ID = Dir_ID "
                                           "WHERE Dir_Name || File_Name = ?");
                st.bindText(1, copy);
                ASSERT_TRUE(st.step());
                EXPECT_EQ(st.textValue(0), QStringLiteral("Sommer am See"));
                const QDateTime day = QtFromDateTime(FileCreationTime(copy));
                // Comparing with a list of one element also proves that the copy is filed under a
                // single day.
                EXPECT_EQ(DaysOf(copy), QStringList{day.toString("yyyyMMdd")});
            }
        }
        // The page is idle again, whatever the end.
        EXPECT_FALSE(form->FWActionProgressbar->isVisible());
        EXPECT_FALSE(form->FWActionAbbruchButton->isEnabled());
        EXPECT_TRUE(form->FWActionButton->isEnabled());
        EXPECT_FALSE(form->PhotoImportRunning());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // The page is closed before the two temporary folders are removed at the end of the loop
        // body, and the next case opens it again.
        form->FWSchliessenButtonClick();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PhotoImportTest, RefusalsBeforeTheRun)
{
    Picture(card, "IMG_1.jpg", 10);
    OpenPage(card, target);
    // Messages are cleared before each click, so every comparison below sees one refusal. Each
    // cause is removed before the next is set up; otherwise an earlier check could answer in place
    // of the one meant.
    const auto run = [&] {
        messages.clear();
        form->FWActionButton->click();
        Settle();
        return messages;
    };
    ex().FWQuelleListe->selectionModel()->clear();
    EXPECT_EQ(run(), QStringList{Message153});
    Choose({"IMG_1.jpg"});
    Mark({"Privat"});
    form->FWDateinamenAnpassen->setChecked(true);
    form->FWDateinameEdit->setText(QStringLiteral("   "));
    EXPECT_EQ(run(), QStringList{Message155});
    form->FWDateinamenAnpassen->setChecked(false);
    // Marked categories of two databases.
    const QString other = home->path() + "/Andere.krt";
    TKRTDaten_AccessSchema::CreateAndUpgradeDatabase(other, QStringLiteral("Andere"), docs, false, DatabasePassword());
    {
        TServerInfo info;
        info.DBFile = other;
        info.ServerID = 1;
        TKRTDaten_Access module(info, DatabasePassword());
        module.AddEntry(0, QStringLiteral("Fremd"), QString());
    }
    ASSERT_TRUE(form->OpenDatabaseFile(other));
    Settle();
    ASSERT_NE(Node("Fremd"), nullptr);
    // Privat is still marked from above, so this second mark makes the set span two databases.
    tree().Core().SetMarked(Node("Fremd"), true);
    EXPECT_EQ(run(), QStringList{Message149});
    tree().Core().SetMarked(Node("Fremd"), false);
    // The target folder went away after it was shown.
    ShowIn(*ex().FWZielListe, target);
    // The list was shown first, so the page still names a folder that is gone when the run starts.
    // The run must refuse and must not create it again.
    ASSERT_TRUE(QDir(target).removeRecursively());
    EXPECT_EQ(run(), QStringList{Message150});
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(PhotoImportTest, CancelDuringALongRunKeepsWhatWasFiled)
{
    QStringList names;
    // Sixty files of 256 KiB make about 15 MiB, enough work for the cancel to arrive before the
    // end. The number at the end of each body keeps the contents different.
    const QByteArray body(256 * 1024, 'x');
    for (int i = 0; i < 60; ++i) {
        // Padding to three digits, as in IMG_007.jpg, makes the order by name equal the order of
        // creation, which the prefix comparison below relies on.
        const QString n = QStringLiteral("IMG_%1.jpg").arg(i, 3, 10, QChar(u'0'));
        ASSERT_TRUE(WriteTextFile(card + u'/' + n, body + QByteArray::number(i)));
        names << n;
    }
    OpenPage(card, target);
    Choose(names);
    Mark({"Privat"});
    // The cancel button is pressed as soon as the run lets events through.
    QTimer::singleShot(0, form.get(), [this] {
        EXPECT_TRUE(form->FWActionAbbruchButton->isEnabled());
        EXPECT_TRUE(form->FWActionProgressbar->isVisible());
        EXPECT_FALSE(form->FWSchliessenButton->isEnabled());
        EXPECT_FALSE(form->Baum1->isEnabled());
        EXPECT_FALSE(ex().FWQuelleListe->isEnabled());
        form->FWActionAbbruchButton->click();
    });
    // The click returns only when the run is over, so the timer had to be started before it. It
    // fires inside the run, when the run processes events.
    form->FWActionButton->click();
    Settle();
    const QStringList copied = QDir(target).entryList(QDir::Files, QDir::Name);
    EXPECT_GE(copied.size(), 1);
    EXPECT_LT(copied.size(), names.size());
    // The copies must be the first names of the list without a gap, so a file begun after the
    // cancel would be noticed.
    EXPECT_EQ(copied, names.mid(0, copied.size())) << "in order, nothing after the cancel";
    EXPECT_EQ(FiledNames("Privat"), copied);
    EXPECT_TRUE(messages.isEmpty()) << "a cancel is silent";
    EXPECT_FALSE(form->FWActionProgressbar->isVisible());
    EXPECT_TRUE(form->FWActionButton->isEnabled());
    EXPECT_TRUE(form->FWSchliessenButton->isEnabled());
    EXPECT_TRUE(form->Baum1->isEnabled());
    EXPECT_TRUE(WaitFor([&] { return ListedNames(*ex().FWZielListe) == copied; })) << "the target list shows the copies";
}

// The target list stops following its folder while the run writes into it, shows every copy
// once the run is over, keeps its columns, and follows the folder's changes again afterwards.
TEST_F(PhotoImportTest, TheTargetListShowsTheCopiesAfterTheRunAndFollowsTheFolderAgain)
{
    QStringList names;
    for (int i = 0; i < 12; ++i) {
        const QString n = QStringLiteral("IMG_%1.jpg").arg(i, 2, 10, QChar(u'0'));
        ASSERT_TRUE(WriteTextFile(card + u'/' + n, "picture " + QByteArray::number(i)));
        names << n;
    }
    ASSERT_TRUE(WriteTextFile(target + "/Alt.jpg", "old"));
    OpenPage(card, target);
    TExplorerView& list = *ex().FWZielListe;
    ASSERT_TRUE(WaitFor([&] { return ListedNames(list) == QStringList{"Alt.jpg"}; }));
    // A hidden column and an odd width are set before the run, so a header rebuilt with default
    // values afterwards would show.
    list.header()->setSectionHidden(2, true);
    list.header()->resizeSection(0, 123);
    Choose(names);
    Mark({"Privat"});
    bool heldDuringRun = false;
    QTimer::singleShot(0, form.get(), [&] { heldDuringRun = ex().TargetListHeld(); });
    form->FWActionButton->click();
    EXPECT_TRUE(heldDuringRun);
    // There is no Settle before this check: the hold has to be released by the time the click
    // returns.
    EXPECT_FALSE(ex().TargetListHeld());
    EXPECT_EQ(list.ShownFolder(), target);
    EXPECT_TRUE(form->FWZielListeUpButton->isEnabled());
    QStringList expected = names;
    // "Alt.jpg" sorts before the "IMG_" names, so it goes to the front. It was there before the
    // run, so it is listed but not among the filed names.
    expected.prepend("Alt.jpg");
    EXPECT_TRUE(WaitFor([&] { return ListedNames(list) == expected; })) << ListedNames(list).join(u' ').toStdString();
    EXPECT_EQ(FiledNames("Privat"), names);
    EXPECT_TRUE(list.header()->isSectionHidden(2));
    EXPECT_EQ(list.header()->sectionSize(0), 123);
    // The folder is watched again: a file made and one removed outside the program show.
    ASSERT_TRUE(WriteTextFile(target + "/Neu.jpg", "new"));
    ASSERT_TRUE(QFile::remove(target + "/Alt.jpg"));
    // Drops "Alt.jpg", which is still the first entry, to match the removal on disk.
    expected.removeFirst();
    expected << "Neu.jpg";
    expected.sort();
    EXPECT_TRUE(WaitFor([&] { return ListedNames(list) == expected; })) << ListedNames(list).join(u' ').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(PhotoImportTest, MountsChooseTheSourceAndQuestionTheTarget)
{
    Picture(card, "IMG_1.jpg", 10);
    const QString share = home->path() + "/Netz";
    QDir().mkpath(share);
    {
        // The card is a removable vfat disk and the share an nfs4 mount, so the page can tell both
        // from the ext4 root. The table must be in place before the page opens, because the page
        // picks its source folder then.
        PhotoMounts mounts({{card, "vfat", "/dev/sdb1", true}, {share, "nfs4", "srv:/export", false}});
        tree().setCurrentIndex(tree().IndexOf(Root()));
        // The command is run directly, not through OpenPage, which would set both folders and hide
        // the page's own choice.
        ASSERT_TRUE(form->Actions().Execute(QStringLiteral("FWAction")));
        ASSERT_TRUE(WaitFor([&] { return ex().FWQuelleListe->ShownFolder() == QDir(card).canonicalPath(); }));
        EXPECT_EQ(ex().FWZielListe->ShownFolder(), docs) << "the database's documents folder";

        // A network target for a database on a local disk asks first; No copies nothing.
        ShowIn(*ex().FWZielListe, share);
        Choose({"IMG_1.jpg"});
        Mark({"Privat"});
        // The same run is made twice, first with No and then with Yes. The question has to come
        // both times, and only the second run may copy and file the picture.
        locationAnswer = false;
        form->FWActionButton->click();
        Settle();
        EXPECT_EQ(messages, QStringList{Message151});
        EXPECT_TRUE(QDir(share).isEmpty());
        locationAnswer = true;
        messages.clear();
        form->FWActionButton->click();
        Settle();
        EXPECT_EQ(messages, QStringList{Message151});
        EXPECT_EQ(FiledNames("Privat"), QStringList{"IMG_1.jpg"});
        // Closed while this mount table is still installed, so the command in the next block opens
        // the page afresh and chooses its source again.
        form->FWSchliessenButtonClick();
    }
    {
        // Without a card the source list starts at the top of the file system.
        PhotoMounts none({{share, "nfs4", "srv:/export", false}});
        ASSERT_TRUE(form->Actions().Execute(QStringLiteral("FWAction")));
        ASSERT_TRUE(WaitFor([&] { return ex().FWQuelleListe->ShownFolder() == QLatin1String("/"); }));
        EXPECT_FALSE(form->FWQuelleListeUpButton->isEnabled());
    }
}

} // namespace

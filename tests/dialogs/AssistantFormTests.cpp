// The three assistants' windows offscreen over real databases: what Start does to the
// buttons and the status line, the refusals at Start, closing while a run lasts, and the
// default-folder assistant's own timers.
#include "AssistantFixture.h"

#include "common/Messages.h"
#include "dialogs/ElidedLabel.h"
#include "dialogs/FilterFrameUnit.h"
#include "dialogs/FilterNameFenster.h"
#include "dialogs/StdAblageAssistentFenster.h"
#include "dialogs/VerzeichnisWizardFenster.h"
#include "dialogs/ZuordnungsWizardFenster.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using kvtest::AssistantTest;

// Gives the window tests one open database, number 1, with docs as its document folder, one
// category "Bilder" at the top level, and a small folder tree below docs/Fotos. info, bilder and
// root go straight into the constructors of the forms, so they have to be filled before a test
// builds its window.
class AssistantWindow : public AssistantTest {
protected:
    void SetUp() override
    {
        AssistantTest::SetUp();
        id = OpenDatabase(1, QStringLiteral("Meine Datenbank"), docs);
        // A fatal failure inside SetUp also skips the test body, so no test goes on with a
        // database that did not open under the number the entries below are made for.
        ASSERT_EQ(id, 1);
        info = DatabaseManager.GetServerInfo(id);
        bilder = DatabaseManager.AddEntry(id, 0, QStringLiteral("Bilder"));
        TEntryInfo r;
        // root stands for the database itself instead of one of its categories. A window built
        // with it files at the top level, which a test below sees as a ParentEntID of 0.
        MakeEntryInfo(1, id, id, 0, info.Description, r);
        root = r;
        // Fotos, 2004 and 2005 make the 3 folders, and the three files make the 3 documents that
        // the labels must show later. README has no extension, so a filter for jpg and png leaves
        // 2 of the three.
        MakeFiles(docs, {"Fotos/titel.jpg", "Fotos/2004/a.jpg", "Fotos/2005/README"});
    }
    int32_t id = 0;
    TServerInfo info;
    TEntryInfo bilder;
    TEntryInfo root;
};

TEST_F(AssistantWindow, CategoryAssistantRunsOncePerOpening)
{
    // The folder is passed without a closing slash and the form holds it with one, so code that
    // appends file names to Folder can rely on the slash.
    TVerzeichnisWizardForm form(nullptr, info, bilder, docs + "Fotos");
    EXPECT_EQ(form.Folder, docs + "Fotos/");
    EXPECT_EQ(form.ParentEntID, bilder.EntID);
    EXPECT_EQ(form.ParentEntryLabel->text(), DatabaseManager.GetEntryPath(id, bilder.EntID));
    EXPECT_EQ(form.ZielDBLabel->text(), QStringLiteral("Meine Datenbank"));
    EXPECT_FALSE(form.AbbruchButton->isEnabled());
    EXPECT_TRUE(form.UnterordnerCB->isChecked());
    EXPECT_FALSE(form.NurKatCB->isChecked());
    EXPECT_EQ(form.DirCountLabel->text(), QStringLiteral("?"));

    // No event loop runs between this click and the checks after it: the run must be over, with
    // its labels written, when click() returns.
    form.StartButton->click();
    EXPECT_TRUE(form.Success);
    EXPECT_EQ(form.StatusLabel->text(), Message124);
    EXPECT_EQ(form.DirCountLabel->text(), QStringLiteral("3"));
    EXPECT_EQ(form.CompleteFileCountLabel->text(), QStringLiteral("3"));
    EXPECT_EQ(form.CreatedEntry.Description, QStringLiteral("Fotos"));
    EXPECT_EQ(form.CreatedEntry.ParentID, bilder.EntID);
    EXPECT_FALSE(form.StartButton->isEnabled()) << "one run per opening";
    EXPECT_TRUE(form.SchliessenButton->isEnabled());
    EXPECT_FALSE(form.AbbruchButton->isEnabled());
    EXPECT_TRUE(form.SteuerPanel->isEnabled());
}

TEST_F(AssistantWindow, CategoryAssistantBelowTheRootAndRefusalsAtStart)
{
    TVerzeichnisWizardForm form(nullptr, info, root, QString());
    EXPECT_EQ(form.ParentEntID, 0);
    EXPECT_EQ(form.ParentEntryLabel->text(), Message100);
    // One dump taken ahead of both refusals is compared after the second, which shows that neither
    // the missing folder nor the network folder wrote anything.
    const QStringList before = Dump(id);
    form.StartButton->click(); // no folder yet
    EXPECT_EQ(form.StatusLabel->text(), Message140);
    EXPECT_FALSE(form.Success);
    EXPECT_TRUE(form.StartButton->isEnabled());

    // A folder chosen in the window on another computer than the database.
    const QString share = home->path() + "/share/";
    // The folder has to exist, or Start would stop at the missing-folder text Message140 and the
    // network rule would not be reached.
    MakeFiles(share, {"x.txt"});
    // While mounts lives, share counts as a network folder. The database lies elsewhere, so Start
    // must answer this pair with Message58.
    kvtest::NetworkMounts mounts({share});
    QString askedAt;
    // Replaces the folder dialog, which would block the test, and records what it was asked.
    // Initial folder and caption are joined with a bar, so a text that begins with the bar means
    // that the initial folder was empty.
    form.ChooseFolder = [&](QWidget*, const QString& initial, const QString& caption) {
        askedAt = initial + u'|' + caption;
        return share;
    };
    form.OrdnerWaehlenButton->click();
    EXPECT_EQ(askedAt, u'|' + Message140);
    EXPECT_EQ(form.OrdnerLabel->FullText(), share);
    form.StartButton->click();
    EXPECT_EQ(form.StatusLabel->text(), Message58);
    EXPECT_EQ(Dump(id), before);

    // Two refusals have gone before on this same window. A refusal does not use up the one run of
    // an opening, so a good folder can still be started.
    form.ChooseFolder = [&](QWidget*, const QString&, const QString&) { return docs + "Fotos"; };
    form.OrdnerWaehlenButton->click();
    form.StartButton->click();
    EXPECT_TRUE(form.Success);
    EXPECT_EQ(form.CreatedEntry.ParentID, 0);
}

TEST_F(AssistantWindow, ClosingARunningAssistantCancelsItAndWaits)
{
    TVerzeichnisWizardForm form(nullptr, info, bilder, docs + "Fotos");
    form.show();
    const QStringList before = Dump(id);
    bool closedWhileBusy = false;
    QThread::msleep(40); // the run's first pump point is due at once
    // The first pump point of the run delivers the close; the window must stay.
    QTimer::singleShot(0, &form, [&] {
        // Busy is noted inside the callback because it is over by the time click() returns. If the
        // timer fired outside the run or not at all, the flag would stay false and the test would
        // fail instead of passing on an idle window.
        closedWhileBusy = form.Busy;
        // Both ways out are tried during the run, the close box and Escape. Each must turn into a
        // request to cancel while the window stays visible.
        form.close();
        form.reject(); // Escape
    });
    form.StartButton->click();
    EXPECT_TRUE(closedWhileBusy);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.Success);
    EXPECT_EQ(form.StatusLabel->text(), Message15);
    EXPECT_EQ(form.DirCountLabel->text(), QStringLiteral("?"));
    EXPECT_TRUE(form.StartButton->isEnabled()) << "after a cancel it may start again";
    EXPECT_EQ(Dump(id), before);
    // Idle, the close box closes.
    form.close();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(AssistantWindow, ProblemsAreListedAfterTheSuccessText)
{
    // Permission bits do not hold root back, so the locked folder would be read and no problem
    // line would appear.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    MakeFiles(docs, {"Fotos/zu/x.jpg"});
    const QString locked = docs + "Fotos/zu";
    // The rights go after the file has been made, and they come back directly after the run,
    // before an ASSERT could leave the test with the folder still locked.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    TVerzeichnisWizardForm form(nullptr, info, bilder, docs + "Fotos");
    form.StartButton->click();
    ::chmod(QFile::encodeName(locked).constData(), 0755);
    // The status text holds the success text and then one line for each problem, so one locked
    // folder gives two lines. The problem line begins with the folder, its closing slash and a
    // colon.
    const QStringList lines = form.StatusLabel->text().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], Message124);
    EXPECT_TRUE(lines[1].startsWith(locked + "/: "));
}

TEST_F(AssistantWindow, FileTypeAssistantFiltersAndRunsAgain)
{
    // Set before the forms are built, since the filter list is expected to hold this one row as
    // soon as the second form exists.
    Filters = QStringList{QStringLiteral("Bilder -> jpg;png")};
    const TEntryInfo privat = DatabaseManager.AddEntry(id, 0, QStringLiteral("Privat"));
    {
        // With a single target the label shows that category's path; with two targets, as in the
        // next form, it shows the general text Message105.
        TZuordnungsWizardForm one(nullptr, info, {bilder}, docs);
        EXPECT_EQ(one.ZielEntryLabel->text(), DatabaseManager.GetEntryPath(id, bilder.EntID));
    }
    TZuordnungsWizardForm form(nullptr, info, {bilder, privat}, docs);
    EXPECT_EQ(form.ZielEntryLabel->text(), Message105);
    EXPECT_FALSE(form.FilterCB->isChecked());
    EXPECT_FALSE(form.FilterFrame->FilterEdit->isEnabled());
    ASSERT_EQ(form.FilterFrame->FilterCLB->count(), 1);
    form.FilterCB->setChecked(true);
    EXPECT_TRUE(form.FilterFrame->FilterEdit->isEnabled());
    EXPECT_TRUE(form.FilterFrame->FilterCLB->isEnabled());
    form.FilterFrame->FilterCLB->item(0)->setCheckState(Qt::Checked);

    // The second round must give the same count and the same set. The label counts the matching
    // files, 2, even when they have already been filed by the round before.
    for (int round = 0; round < 2; ++round) {
        form.StartButton->click();
        EXPECT_EQ(form.StatusLabel->text(), Message124);
        EXPECT_TRUE(form.StartButton->isEnabled()) << "the file-type assistant can run again";
        EXPECT_EQ(form.CompleteFileCountLabel->text(), QStringLiteral("2"));
        EXPECT_EQ(FilesOf(id, privat.EntID), (std::set<QString>{docs + "Fotos/titel.jpg", docs + "Fotos/2004/a.jpg"}));
    }
    EXPECT_TRUE(form.Success);

    // A filter without any extension takes every file and clears the check box.
    form.FilterFrame->FilterCLB->item(0)->setCheckState(Qt::Unchecked);
    // A separator between blanks leaves no extension at all, although the filter box is still
    // checked when Start is clicked.
    form.FilterFrame->FilterEdit->setText(QStringLiteral(" ; "));
    form.StartButton->click();
    EXPECT_FALSE(form.FilterCB->isChecked());
    EXPECT_FALSE(form.FilterFrame->FilterEdit->isEnabled());
    // The two jpg files from the earlier rounds are joined by README, which makes three.
    EXPECT_EQ(FilesOf(id, bilder.EntID).size(), 3u);
}

TEST_F(AssistantWindow, FileTypeAssistantShowsWholeFilterRowsAndANewlySavedOne)
{
    Filters = QStringList{QStringLiteral("Bilder -> jpg;png"), QStringLiteral("Musik -> mp3;wav"),
                          QStringLiteral("Office -> doc;xls;ppt")};
    TZuordnungsWizardForm form(nullptr, info, {bilder}, docs);
    form.show();
    QCoreApplication::processEvents();
    QListWidget& list = *form.FilterFrame->FilterCLB;
    const int row = list.sizeHintForRow(0);
    ASSERT_GT(row, 0);
    EXPECT_GE(list.viewport()->height(), 5 * row) << "five whole rows, not " << double(list.viewport()->height()) / row;

    // Two more saved filters: the last one is in sight.
    form.FilterCB->setChecked(true);
    form.FilterFrame->AskName = [](QWidget*, QString& name) {
        name = QStringLiteral("Neu");
        return true;
    };
    for (const char* text : {"txt;htm", "pdf;odt"}) {
        form.FilterFrame->FilterEdit->setText(QString::fromLatin1(text));
        form.FilterFrame->FilterSpeichernButton->click();
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(list.count(), 5);
    EXPECT_TRUE(list.viewport()->rect().contains(list.visualItemRect(list.item(4))));
}

TEST_F(AssistantWindow, FileTypeAssistantRefusesAMissingFolder)
{
    // A missing folder does not stop the window from being built; it is refused at Start with the
    // same text as no folder at all.
    TZuordnungsWizardForm form(nullptr, info, {bilder}, home->path() + "/weg");
    form.StartButton->click();
    EXPECT_EQ(form.StatusLabel->text(), Message140);
    EXPECT_FALSE(form.Success);
}

TEST_F(AssistantWindow, DefaultFolderAssistantStartsAndClosesByItself)
{
    TStdAblageAssistentForm form(nullptr);
    EXPECT_FALSE(form.StartButton->isVisibleTo(&form));
    EXPECT_FALSE(form.SchliessenButton->isVisibleTo(&form));
    EXPECT_FALSE(form.AbbruchButton->isEnabled());
    QElapsedTimer clock;
    clock.start();
    qint64 started = -1;
    QTimer probe;
    // Polls the file count every 20 ms and keeps the first moment at which it is no longer "?".
    // The test for a negative value stops later ticks from overwriting that moment.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (started < 0 && form.CompleteFileCountLabel->text() != QLatin1String("?"))
            started = clock.elapsed();
    });
    probe.start(20);
    // Nothing in the test clicks a button. exec() returns because the form starts its run and
    // closes through its own timers; otherwise it would block here.
    form.exec();
    const qint64 closed = clock.elapsed();
    EXPECT_TRUE(form.Success);
    EXPECT_EQ(form.NewCount, 3);
    EXPECT_EQ(form.StatusLabel->text(), Message124);
    EXPECT_EQ(form.ZielDBLabel->text(), QStringLiteral("Meine Datenbank"));
    EXPECT_GE(started, 400);
    // 500 ms before the run and 2000 ms after it. Coarse timers may fire up to 5 % early; a busy
    // machine only makes them late (so the probe's own delay does not count).
    EXPECT_GE(closed, 2375);
    EXPECT_LT(closed, 60000); // it closes by itself; a loaded machine may take its time

    // A second opening finds nothing new.
    TStdAblageAssistentForm again(nullptr);
    again.exec();
    // The label reads "0" and not "?", so the second opening did run and found nothing, rather
    // than closing without a run.
    EXPECT_EQ(again.NewCount, 0);
    EXPECT_EQ(again.CompleteFileCountLabel->text(), QStringLiteral("0"));
}

// A stored filter has the form "Bilder -> jpg;png", so a name that held the arrow itself could not
// be split off again without doubt. A single hyphen is allowed, and so are blanks around a name,
// but blanks alone are no name.
TEST(FilterNameForm, RefusesANameHoldingTheArrow)
{
    TFilterNameForm form;
    const struct {
        const char* name;
        bool ok;
    } cases[] = {{"", false}, {"  ", false}, {"Bilder", true}, {"a->b", false}, {" Musik - Wav ", true}};
    for (const auto& c : cases) {
        form.NameEdit->setText(QString::fromUtf8(c.name));
        EXPECT_EQ(form.OKButton->isEnabled(), c.ok) << c.name;
    }
}

} // namespace

// The folder chooser and the new-folder dialog over real folders: what can be chosen, the two
// refusals, the new folder, the incremental search, cancel, and the translated captions.
#include "TestEnvironment.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "dialogs/FolderTree.h"
#include "dialogs/NeuerOrdnerFenster.h"
#include "dialogs/SelectDirectoryFenster.h"
#include "platform/Environment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

// Processes events until done() holds or five seconds passed (the folder model reads folders
// on a thread of its own).
bool WaitFor(const std::function<bool()>& done)
{
    // The condition is tested before the clock, so something that already holds returns true
    // without processing any events. On a timeout the result is false and the caller's expectation
    // reports it.
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 5000)
            return false;
        // A pass ends after 20 ms at the latest, so a steady flow of events cannot keep the loop
        // from looking at the condition and the clock.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class SelectDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before anything can fail, because gtest calls TearDown even after a fatal failure
        // in SetUp, and it would then write back an empty language.
        m_savedLanguage = Optionen.Language;
        Optionen.Language = QStringLiteral("ENG");
        ASSERT_TRUE(m_dir.isValid());
        // Links in the temporary path are resolved, because the tests compare paths as exact
        // strings with what the chooser returns.
        root = QDir(m_dir.path()).canonicalPath();
    }
    void TearDown() override { Optionen.Language = m_savedLanguage; }

    QString Make(const QString& relative)
    {
        const QString path = root + u'/' + relative;
        // mkpath makes the missing parents too, so one call such as "top/.hidden/inner" builds a
        // whole branch.
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    // A chooser whose messages are collected instead of shown.
    struct Chooser {
        TSelDirForm form;
        QStringList shown;
        // exists is the text shown when the chosen folder holds the file named by mustNotExist;
        // server is the computer the folder has to be on. An empty string leaves out the check it
        // belongs to.
        Chooser(const QString& exists, const QString& mustNotExist, const QString& server)
            : form(nullptr, exists, mustNotExist, server)
        {
            form.ShowMessage = [this](QWidget*, const QString& text) { shown << text; };
        }
    };

    QString root;

private:
    QTemporaryDir m_dir;
    QString m_savedLanguage;
};

TEST(FolderSearchTest, FirstVisibleNameFromTheFocusOnThatStartsWithTheTypedText)
{
    // The search begins at the start row itself and wraps around: "b" from row 1 finds "büro"
    // there, and from row 3 it passes "Ab" and "ÄRGER" and ends at row 0. A start outside the
    // list, such as 9 or -5, counts as the top. Letter case is ignored for umlauts too, and an
    // empty text matches nothing.
    const QStringList names = {"Bilder", "büro", "Briefe", "Ab", "ÄRGER"};
    struct Case {
        const char* typed;
        int start;
        int found;
    } cases[] = {
        {"b", 0, 0},  {"BR", 0, 2},  {"BÜ", 0, 1},      {"ä", 0, 4},  {"bilderx", 0, -1},
        {"x", 0, -1}, {"", 0, -1},   {"ab", 0, 3},      {"b", 1, 1},  {"b", 3, 0}, // wraps to the top
        {"b", 9, 0},  {"ä", -5, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstNameStartingWith(names, QString::fromUtf8(c.typed), c.start), c.found)
            << c.typed << " from " << c.start;
    EXPECT_EQ(FirstNameStartingWith({}, QStringLiteral("a")), -1);
}

TEST_F(SelectDirectoryTest, NewFolderNamesAreOneNewEntry)
{
    Make("Existing");
    ASSERT_TRUE(kvtest::WriteTextFile(root + "/file.txt", "x"));
    ASSERT_TRUE(QFile::link(root + "/nowhere", root + "/dangling"));
    struct Case {
        // An empty refusal means that the name may be used. "." and ".." get the same message as a
        // name with a slash, since none of them names one new entry. A file or a dangling link
        // occupies a name just as a folder does.
        const char* name;
        QString refusal;
    } cases[] = {
        {"", Message139},
        {".", Message168},
        {"..", Message168},
        {"a/b", Message168},
        {"Existing", FormatMessage(Message138, "Existing")},
        {"file.txt", FormatMessage(Message138, "file.txt")},
        {"dangling", FormatMessage(Message138, "dangling")},
        {"existing", QString()}, // names compare exactly here
        {"Neu mit Blank", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewFolderNameRefusal(root, QString::fromUtf8(c.name)), c.refusal) << c.name;
}

TEST_F(SelectDirectoryTest, NewFolderDialogTrimsAndRefusesAnExistingName)
{
    Make("Alt");
    TNeuerOrdnerForm form(nullptr, root);
    QStringList shown;
    form.ShowMessage = [&](QWidget*, const QString& text) { shown << text; };
    EXPECT_EQ(form.AktuellerOrdnerLabel->text(), root);
    EXPECT_FALSE(form.OKButton->isEnabled());
    // Blanks alone do not enable the button, so an empty name cannot be confirmed from here.
    form.NameEdit->setText(QStringLiteral("   "));
    EXPECT_FALSE(form.OKButton->isEnabled());

    form.NameEdit->setText(QStringLiteral("  Alt  "));
    form.OKButton->click();
    EXPECT_EQ(shown, QStringList{FormatMessage(Message138, "Alt")});
    // 0 is the result before any answer: the refusal has not accepted the dialog, and the same
    // form is used again below.
    EXPECT_EQ(form.result(), 0);

    form.NameEdit->setText(QStringLiteral("  Neu  "));
    form.OKButton->click();
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    // The trimmed name is written back into the edit, where it can be read after the dialog is
    // accepted.
    EXPECT_EQ(form.NameEdit->text(), QStringLiteral("Neu"));
    EXPECT_FALSE(QFileInfo::exists(root + "/Neu")) << "the caller creates the folder";
}

TEST_F(SelectDirectoryTest, OnlyAnExistingFolderCanBeChosen)
{
    const QString folder = Make("a/b");
    Chooser c({}, {}, {});
    // Nothing is selected before the first BrowseTo, so there is nothing to confirm.
    EXPECT_FALSE(c.form.OKButton->isEnabled());
    c.form.DirBaum->BrowseTo(folder);
    EXPECT_EQ(c.form.SelectedPath(), folder);
    EXPECT_TRUE(c.form.OKButton->isEnabled());
    EXPECT_TRUE(c.form.NewFolderButton->isEnabled());

    // A folder removed under the focus is nothing to choose any more.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // No events are processed between the removal and this call, so the path has to be checked on
    // disk at this moment and not when the tree notices the change.
    EXPECT_EQ(c.form.SelectedPath(), QString());
    // Whatever state the button is in, the click may not accept a folder that is gone.
    c.form.OKButton->click();
    EXPECT_EQ(c.form.result(), 0);
}

TEST_F(SelectDirectoryTest, AFolderHoldingTheNamedFileIsRefusedWithTheCallersText)
{
    const QString taken = Make("taken");
    const QString free = Make("free");
    ASSERT_TRUE(kvtest::WriteTextFile(taken + "/Kartov.krt", "db"));
    // Only the file check is active here; without a server name the folder may be on any computer.
    Chooser c(QStringLiteral("There is a database already."), QStringLiteral("Kartov.krt"), {});
    c.form.DirBaum->BrowseTo(taken);
    c.form.OKButton->click();
    EXPECT_EQ(c.shown, QStringList{"There is a database already."});
    EXPECT_EQ(c.form.result(), 0);

    // The refusal left the form usable, so another folder can be chosen in the same run.
    c.form.DirBaum->BrowseTo(free);
    c.form.OKButton->click();
    EXPECT_EQ(c.form.result(), int(QDialog::Accepted));
}

TEST_F(SelectDirectoryTest, AFolderOnAnotherComputerIsRefusedWithTheServersName)
{
    // Redirects the mount table to a file of the test, so a network share can be described without
    // mounting one.
    class Env : public kv::Environment {
    public:
        QString mountInfo;
        QString mountInfoPath() const override { return mountInfo; }
    } env;
    const QString share = Make("share");
    const QString local = Make("local");
    env.mountInfo = root + "/mountinfo";
    // Two mounts: the root on a local ext4 disk, and below it the share folder as cifs from
    // //FileSrv/docs. "local" falls under the first and has no server, "share" under the second
    // and belongs to FileSrv.
    ASSERT_TRUE(kvtest::WriteTextFile(env.mountInfo, "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                                     "32 22 0:32 / " + QFile::encodeName(share)
                                                         + " rw - cifs //FileSrv/docs rw\n"));
    // Only the address of a local object is handed over, so the environment has to be set back to
    // null before env goes out of scope.
    kv::Environment::setCurrent(&env);
    Chooser c({}, {}, QStringLiteral("filesrv"));
    c.form.DirBaum->BrowseTo(local);
    c.form.OKButton->click();
    EXPECT_EQ(c.shown, QStringList{FormatMessage(Message56, "filesrv")});
    EXPECT_EQ(c.form.result(), 0);

    // The server's name compares without regard to case.
    c.form.DirBaum->BrowseTo(share);
    c.form.OKButton->click();
    EXPECT_EQ(c.form.result(), int(QDialog::Accepted));
    kv::Environment::setCurrent(nullptr);
}

TEST_F(SelectDirectoryTest, ANewFolderIsMadeBelowTheChosenOneAndFocused)
{
    const QString parent = Make("parent");
    Chooser c({}, {}, {});
    QString askedFor;
    // Answers in place of the new-folder dialog. It is given the focused folder as the parent and
    // returns only the name; the chooser then creates the folder.
    c.form.AskNewFolderName = [&](QWidget*, const QString& dir) {
        askedFor = dir;
        return QStringLiteral("Neuer Ordner");
    };
    c.form.DirBaum->BrowseTo(parent);
    c.form.NewFolderButton->click();
    EXPECT_EQ(askedFor, parent);
    EXPECT_TRUE(QFileInfo(parent + "/Neuer Ordner").isDir());
    // The tree learns of the new folder through its model, which reads on another thread, so the
    // focus may arrive only after some events.
    EXPECT_TRUE(WaitFor([&] { return c.form.SelectedPath() == parent + "/Neuer Ordner"; }))
        << c.form.SelectedPath().toStdString();

    // A folder that cannot be made says why.
    c.form.DirBaum->BrowseTo(parent);
    // 300 characters are more than a file system entry may have, so creating the folder fails with
    // ENAMETOOLONG, and the system's own text for that error is expected as the message.
    c.form.AskNewFolderName = [](QWidget*, const QString&) { return QString(300, u'x'); };
    c.form.NewFolderButton->click();
    EXPECT_EQ(c.shown, QStringList{QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))});
    // After the failure the focus stays on the parent, so another name can be tried at once.
    EXPECT_EQ(c.form.SelectedPath(), parent);
}

TEST_F(SelectDirectoryTest, TypingJumpsToTheFirstVisibleFolderInAnyCase)
{
    Make("start/Alpha");
    Make("start/beta");
    Make("start/Bravo");
    Chooser c({}, {}, {});
    c.form.DirBaum->BrowseTo(root + "/start");
    c.form.DirBaum->expand(c.form.DirBaum->currentIndex());
    // Expanding only starts the reading. The search looks at visible names, so all three folders
    // have to be there before it begins.
    ASSERT_TRUE(WaitFor([&] {
        return c.form.DirBaum->model()->rowCount(c.form.DirBaum->currentIndex()) == 3;
    }));
    c.form.DirBaum->DirBaumIncrementalSearch(QStringLiteral("BR"));
    EXPECT_EQ(c.form.SelectedPath(), root + "/start/Bravo");
    c.form.DirBaum->BrowseTo(root + "/start/Alpha");
    // The folders are sorted without regard to case: Alpha, beta, Bravo. From Alpha the next match
    // for "b" is therefore beta; with capitals sorted first it would be Bravo.
    c.form.DirBaum->DirBaumIncrementalSearch(QStringLiteral("b"));
    EXPECT_EQ(c.form.SelectedPath(), root + "/start/beta");
}

TEST_F(SelectDirectoryTest, DotFoldersShowOnlyOnTheStartPath)
{
    Make("top/.hidden/inner");
    Make("top/.other");
    Make("top/shown");
    Chooser c({}, {}, {});
    // The start path leads through .hidden, which therefore has to be shown for the focus to reach
    // inner. Its neighbour .other is not on that path and stays hidden.
    c.form.DirBaum->BrowseTo(root + "/top/.hidden/inner");
    EXPECT_EQ(c.form.SelectedPath(), root + "/top/.hidden/inner");
    auto names = [&] {
        // The index is looked up anew on each call, because rows can still be added while WaitFor
        // repeats the question.
        const QModelIndex top = c.form.DirBaum->IndexOf(root + "/top");
        QStringList found;
        for (int row = 0; row < c.form.DirBaum->model()->rowCount(top); ++row)
            found << c.form.DirBaum->model()->index(row, 0, top).data().toString();
        return found;
    };
    EXPECT_TRUE(WaitFor([&] { return names() == QStringList({".hidden", "shown"}); }))
        << names().join(u',').toStdString();
}

TEST_F(SelectDirectoryTest, SelectDirectoryGivesThePathOnOkAndNothingOnCancel)
{
    const QString folder = Make("chosen");
    // Runs one complete call of SelectDirectory. ok picks the button and also the caption: "Pick
    // one" with OK, an empty one with Cancel, so the second run shows the form's own caption.
    auto run = [&](const QString& initial, bool ok, QString* title) {
        // Queued before the blocking call below. Everything is captured by copy; title is a
        // pointer, so the caller's string still receives the caption.
        QTimer::singleShot(0, [=] {
            auto* form = qobject_cast<TSelDirForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            if (title)
                *title = form->windowTitle();
            (ok ? form->OKButton : form->AbbrechenButton)->click();
        });
        return SelectDirectory(initial, ok ? QStringLiteral("Pick one") : QString(), {}, {}, {});
    };
    QString title;
    EXPECT_EQ(run(folder, true, &title), folder);
    EXPECT_EQ(title, QStringLiteral("Pick one"));
    EXPECT_EQ(run(folder, false, &title), QString()) << "cancel after a folder was selected";
    EXPECT_EQ(title, QStringLiteral("Select folder")) << "the translated caption stays";
    // Without an initial folder the chooser starts at the home folder, so OK at once returns that
    // folder with its links resolved.
    EXPECT_EQ(run(QString(), true, nullptr), QDir(QDir::homePath()).canonicalPath());
}

TEST_F(SelectDirectoryTest, CaptionsComeFromTheLanguageScript)
{
    for (const char* lang : {"DEU", "ENG", "FRA", "FIN"}) {
        // Each form takes its captions while it is built, so the language is set first and a new
        // form is made for each one. TearDown puts the old language back.
        Optionen.Language = QLatin1String(lang);
        TSelDirForm form(nullptr, {}, {}, {});
        EXPECT_FALSE(form.windowTitle().isEmpty());
        if (QLatin1String(lang) == QLatin1String("ENG")) {
            EXPECT_EQ(form.AbbrechenButton->text(), QStringLiteral("Cancel"));
            EXPECT_EQ(form.NewFolderButton->toolTip(), QStringLiteral("Create new folder"));
        }
        if (QLatin1String(lang) == QLatin1String("FIN")) {
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Valitse kansio"));
        }
    }
}

} // namespace

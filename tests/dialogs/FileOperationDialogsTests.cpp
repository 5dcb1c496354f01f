// The three file-operation windows offscreen: the rename checks and the new path, both pages
// of the replace question with its answers, and the progress window's cancel ways.
#include "TestEnvironment.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "common/ShowHelp.h"
#include "dialogs/AbbruchFenster.h"
#include "dialogs/FileRenameFenster.h"
#include "dialogs/FileReplaceFenster.h"
#include "dialogs/ShowMessage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Writes content below dir and returns the full path, which the tests compare with labels and
// hints. The name may lead through a folder that is not there yet, as "b/a.txt" does, so the write
// has to make the parent too. A failed write is reported, but the path is still returned.
QString Make(const QTemporaryDir& dir, const QString& rel, const QByteArray& content = "x")
{
    const QString p = dir.path() + u'/' + rel;
    EXPECT_TRUE(kvtest::WriteTextFile(p, content));
    return p;
}

// Runs form modally; act runs once its event loop does.
int RunModal(QDialog& form, const std::function<void()>& act)
{
    // The timer is queued before exec() blocks, and form is its context, so act is dropped should
    // form be gone. act has to end the dialog itself, since exec() returns only then.
    QTimer::singleShot(0, &form, act);
    return form.exec();
}

TEST(FileRenameCheckTest, RefusesWhatCannotBeTheNewName)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    Make(dir, "Bericht.doc");
    // The link's target does not exist. A check that follows links, as QFile::exists does, would
    // call this name free although the entry is there, so the entry itself has to be looked at.
    ASSERT_TRUE(QFile::link(folder + "nowhere", folder + "dangling.doc"));
    struct Case {
        const char* what;
        QString name;
        TRenameRefusal expected;
    };
    // The name is judged after trimming: three blanks count as Empty, and "  Neu.doc \t" passes as
    // "Neu.doc". A single name of 300 characters is answered with InvalidChars, because TooLong is
    // kept for the length of folder and name together.
    const Case cases[] = {
        {"blanks", QStringLiteral("   "), TRenameRefusal::Empty},
        {"a vertical bar", QStringLiteral("a|b.doc"), TRenameRefusal::InvalidChars},
        {"a slash", QStringLiteral("a/b.doc"), TRenameRefusal::InvalidChars},
        {"too long", QString(300, u'a'), TRenameRefusal::InvalidChars},
        {"the unchanged name", QStringLiteral("Bericht.doc"), TRenameRefusal::Exists},
        {"a dangling link", QStringLiteral("dangling.doc"), TRenameRefusal::Exists},
        // This file system tells the letter cases apart: the variant is another, free name.
        {"only another letter case", QStringLiteral("BERICHT.doc"), TRenameRefusal::None},
        {"trimmed", QStringLiteral("  Neu.doc \t"), TRenameRefusal::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckNewFileName(folder, c.name), c.expected);
    }
    // A name that fits alone but not after a deep folder.
    const QString deep = folder + QString(4000, u'd') + u'/';
    // The deep folder is only a string and is never made on disk. "a.doc" has five characters and
    // would pass in the short folder, so TooLong can only come from the two joined.
    EXPECT_EQ(CheckNewFileName(deep, QStringLiteral("a.doc")), TRenameRefusal::TooLong);
}

TEST(FileRenameFormTest, RefusalsKeepTheWindowOpenAndOkBuildsThePathFromTheWholeFolder)
{
    QTemporaryDir dir;
    // 150 characters still make a valid folder name, yet the path is long enough that the label
    // has to shorten it.
    const QString folder = dir.path() + u'/' + QString(150, u'f') + u'/';
    QDir().mkpath(folder);
    Make(dir, QString(150, u'f') + "/Bericht.doc");
    TFileRenameForm form(nullptr, folder, QStringLiteral("Bericht.doc"));
    QStringList shown;
    // Refusals are collected here instead of opening a message window, which would wait for an
    // answer inside the click.
    form.ShowMessage = [&](QWidget*, const QString& text) { shown << text; };
    EXPECT_EQ(form.NameEdit->text(), QStringLiteral("Bericht.doc"));
    EXPECT_EQ(form.NameEdit->selectedText(), QStringLiteral("Bericht.doc"));
    // One modal run goes through three refusals and then an accepted name. Each refused click must
    // leave the window open, or the next step would have nothing to act on.
    const int result = RunModal(form, [&] {
        form.OKButton->click(); // unchanged: exists
        form.NameEdit->setText(QStringLiteral(" "));
        form.OKButton->click();
        form.NameEdit->setText(QStringLiteral("a|b"));
        form.OKButton->click();
        EXPECT_TRUE(form.isVisible());
        // The label shows the folder shortened, the whole folder is its hint.
        EXPECT_LT(form.OrdnerLabel->text().size(), folder.size());
        EXPECT_EQ(form.OrdnerLabel->toolTip(), folder);
        form.NameEdit->setText(QStringLiteral(" Neu.doc "));
        form.OKButton->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // The list follows the order of the clicks: the unchanged name gives Message169, the blank one
    // Message167 and the vertical bar Message168. The last click adds nothing because " Neu.doc "
    // is accepted.
    EXPECT_EQ(shown, (QStringList{Message169, Message167, Message168}));
    // The path has the trimmed name behind the full folder. Built from the label's shortened text
    // it would point to a folder that does not exist.
    EXPECT_EQ(form.NewPath, folder + "Neu.doc");
}

TEST(FileRenameFormTest, HelpNamesTheForm)
{
    TFileRenameForm form(nullptr, QStringLiteral("/tmp/"), QStringLiteral("a"));
    QString anchor;
    // The signal's second argument is the anchor; the first is ignored here. The form need not be
    // shown, as click() also works on a hidden button that is enabled.
    QObject::connect(&form, &TFileRenameForm::HelpRequested, [&](const QString&, const QString& a) { anchor = a; });
    form.HilfeButton->click();
    EXPECT_EQ(anchor, QStringLiteral("FileRenameForm"));
}

// gtest builds a new fixture for each test, so every test gets a temporary folder of its own and
// names such as a.txt cannot collide.
class FileReplaceFormTest : public ::testing::Test {
protected:
    QString Picture(const QString& name, QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString p = dir.path() + u'/' + name;
        // QImage::save picks the format from the name's suffix, so "a.jpg" really holds JPEG data.
        EXPECT_TRUE(image.save(p));
        return p;
    }
    QTemporaryDir dir;
};

TEST_F(FileReplaceFormTest, TheThreeAnswersAndTheCloseBox)
{
    const QString existing = Make(dir, "a.txt", "old one");
    const QString moving = Make(dir, "b/a.txt", "new");
    struct Case {
        const char* what;
        std::function<void(TFileReplaceForm&)> act;
        int expected;
    };
    // Closing the window and Escape have to count as Cancel. If either gave No or Yes, leaving the
    // question without an answer would decide about the file.
    const Case cases[] = {
        {"replace", [](TFileReplaceForm& f) { f.ErsetzenButton->click(); }, QMessageBox::Yes},
        {"keep", [](TFileReplaceForm& f) { f.NichtErsetzenButton->click(); }, QMessageBox::No},
        {"cancel", [](TFileReplaceForm& f) { f.BitBtn1->click(); }, QMessageBox::Cancel},
        {"close box", [](TFileReplaceForm& f) { f.close(); }, QMessageBox::Cancel},
        {"escape", [](TFileReplaceForm& f) { QKeyEvent k(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                                             QApplication::sendEvent(&f, &k); }, QMessageBox::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int answer = -1;
        // ConfirmFileReplace builds its form itself and blocks until it is answered. The answer is
        // therefore queued beforehand and finds the form as the active modal window.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TFileReplaceForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            c.act(*form);
        });
        answer = ConfirmFileReplace(existing, moving);
        EXPECT_EQ(answer, c.expected);
    }
}

TEST_F(FileReplaceFormTest, ATextFileShowsTheNormalPageWithSizesAndDates)
{
    // With 1234 bytes the size can need a group separator, so the expected text is made with the
    // same QLocale formatting instead of a fixed string.
    const QString existing = Make(dir, "a.txt", QByteArray(1234, 'x'));
    const QString moving = Make(dir, "b/a.txt", "new");
    TFileReplaceForm form(nullptr, existing, moving);
    form.show();
    EXPECT_EQ(form.PageControl->currentWidget(), form.NormalSheet);
    EXPECT_EQ(form.ExistingExt, QStringLiteral(".txt"));
    EXPECT_EQ(form.FileNameLabel->text(), QStringLiteral("a.txt"));
    EXPECT_TRUE(form.File1GroesseLabel->text().startsWith(QLocale().toString(1234)));
    EXPECT_TRUE(form.File1GroesseLabel->text().endsWith(Message128));
    EXPECT_TRUE(form.File2DatumLabel->text().startsWith(Message154));
    // File1 is the existing file and File2 the moving one: "new" has three bytes, hence "3 "
    // before the unit text.
    EXPECT_EQ(form.File2GroesseLabel->text(), QStringLiteral("3 ") + Message128);
}

TEST_F(FileReplaceFormTest, APictureShowsBothSideBySideAndADamagedOneLeavesItsPanelEmpty)
{
    const QString existing = Picture("a.jpg", {400, 200}, Qt::red);
    // The suffix says picture but the bytes are plain text. The picture page still opens for the
    // pair, and only the panel whose file cannot be decoded stays without a pixmap.
    const QString moving = Make(dir, "b/a.jpg", "no picture at all");
    TFileReplaceForm form(nullptr, existing, moving);
    int answer = RunModal(form, [&] {
        EXPECT_EQ(form.PageControl->currentWidget(), form.BildSheet);
        ASSERT_FALSE(form.File1Image->pixmap().isNull());
        // The source is 400 pixels wide; what is shown may not be wider than its label.
        EXPECT_LE(form.File1Image->pixmap().width(), form.File1Image->width());
        EXPECT_TRUE(form.File2Image->pixmap().isNull());
        EXPECT_EQ(form.File1NameLabel->toolTip(), existing);
        EXPECT_TRUE(form.File1DatumPanel->text().contains(Message128 + u','));
        // Both group boxes get the same room.
        EXPECT_NEAR(form.File1GB->width(), form.File2GB->width(), 2);
        form.NichtErsetzenButton->click();
    });
    // The modal result is the QMessageBox button value itself, not Accepted or Rejected.
    EXPECT_EQ(answer, QMessageBox::No);
}

TEST(AbbruchFormTest, CancelWaysOnlySetTheFlag)
{
    // The maximum of 3 brings up the progress bar, and the animation None keeps the busy display
    // hidden.
    TAbbruchForm form(nullptr, QStringLiteral("Dateien verschieben..."), QStringLiteral("Abbrechen"), 3,
                      TProgressAnimation::None);
    form.show();
    EXPECT_FALSE(form.Animate->isVisible());
    EXPECT_TRUE(form.ProgressBar->isVisible());
    form.UpdateProgress(QStringLiteral("a.txt"), 2);
    EXPECT_EQ(form.EinzelLabel->text(), QStringLiteral("a.txt"));
    EXPECT_EQ(form.ProgressBar->value(), 2);

    const std::function<void()> ways[] = {
        [&] { form.AbbruchButton->click(); },
        [&] { QKeyEvent k(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier); QApplication::sendEvent(&form, &k); },
        [&] { form.close(); },
    };
    for (const auto& way : ways) {
        // The flag is reset for each way, otherwise the first one would make the checks of the
        // other two pass.
        form.Cancelled = false;
        way();
        EXPECT_TRUE(form.Cancelled);
        EXPECT_TRUE(form.isVisible()); // it never closes itself
    }
}

TEST(AbbruchFormTest, MaxZeroShowsNoBarAndAnAnimationShowsTheBusyBar)
{
    // The reverse of the test above: a maximum of 0 hides the bar, while Busy shows the animation.
    TAbbruchForm form(nullptr, QStringLiteral("c"), QStringLiteral("x"), 0, TProgressAnimation::Busy);
    form.show();
    EXPECT_FALSE(form.ProgressBar->isVisible());
    EXPECT_TRUE(form.Animate->isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("c"));
    EXPECT_EQ(form.AbbruchButton->text(), QStringLiteral("x"));
}

} // namespace

namespace {

TEST(FileReplaceHelpTest, TheHelpButtonOpensTheHelpAtTheFormsName)
{
    QTemporaryDir dir;
    const QString a = Make(dir, "a.txt"), b = Make(dir, "b/a.txt");
    QString anchor;
    // The handler is shared by the whole program and captures the local anchor by reference, so
    // the previous one is kept and put back before the test ends.
    const THelpHandler old = SetHelpHandler([&](const QString&, const QString& at) { anchor = at; });
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TFileReplaceForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // Help does not answer the question. The dialog stays open, and the second click is what
        // ends it with Cancel.
        form->HilfeButton->click();
        form->BitBtn1->click();
    });
    EXPECT_EQ(ConfirmFileReplace(a, b), QMessageBox::Cancel);
    EXPECT_EQ(anchor, QStringLiteral("FileReplaceForm"));
    SetHelpHandler(old);
}

} // namespace

namespace {

// The program's plain message box carries the program's name, not the lower-case name of its
// binary.
TEST(ShowMessageTest, TheBoxIsTitledWithTheProgramsName)
{
    QString title;
    QString text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    ShowMessage(nullptr, QStringLiteral("Gespeichert"));
    EXPECT_EQ(title, QStringLiteral("Kartovia"));
    EXPECT_EQ(text, QStringLiteral("Gespeichert"));
}

} // namespace

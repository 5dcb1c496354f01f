// The extension-filter frame, its saved lines (section FILTERS), the name dialog and the filter
// dialog's answers and texts.
#include "TestEnvironment.h"

#include "common/IniFile.h"
#include "common/LangScript.h"
#include "common/Settings.h"
#include "dialogs/FilterFenster.h"
#include "dialogs/FilterFrameUnit.h"
#include "dialogs/FilterNameFenster.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(FilterLineTest, LinesAreFormattedAndTheirExtensionsRead)
{
    // The name is trimmed before the arrow is added; the extensions are taken over as given.
    EXPECT_EQ(FormatFilterLine("  Bilder ", "jpg;png"), QStringLiteral("Bilder -> jpg;png"));
    // Everything behind the first arrow is returned untrimmed, so the blank after it stays; a line
    // without an arrow is returned whole. The result is cut at 1000 characters: a blank and 1500 x
    // make 1501, of which the blank and 999 x remain.
    const struct {
        QString line;
        QString extensions;
    } cases[] = {
        {"Bilder -> jpg;bmp", " jpg;bmp"},
        {"jpg;jpeg;tif;tiff;bmp;pcx", "jpg;jpeg;tif;tiff;bmp;pcx"}, // a default filter has no name
        {"a -> b -> c", " b -> c"},                                 // after the first arrow
        {"Leer ->", ""},
        {QStringLiteral("Lang -> ") + QString(1500, u'x'), QStringLiteral(" ") + QString(999, u'x')},
    };
    for (const auto& c : cases) {
        // The trace shows 40 characters at most, so the line with 1500 x does not flood the
        // output.
        SCOPED_TRACE(c.line.left(40).toStdString());
        EXPECT_EQ(FilterLineExtensions(c.line), c.extensions);
    }
}

TEST(FilterLineTest, EditTextIsNormalisedAndListsMerged)
{
    // The ends are trimmed, then each single separator becomes a semicolon without joining
    // neighbours: comma and blank give ";;", and blank, hyphen, blank give ";;;". The empty tokens
    // this leaves are dropped later by ExtensionList.
    EXPECT_EQ(NormaliseFilterText(" jpg, png - tif "), QStringLiteral("jpg;;png;;;tif"));
    EXPECT_EQ(NormaliseFilterText("mp3 wav\\ogg"), QStringLiteral("mp3;wav;ogg"));
    // The text and the checked lines go into one sorted list. Tokens are trimmed, empty ones
    // skipped, and duplicates compared without regard to case, so "JPG;jpg" leaves "JPG". If no
    // token remains, the answer is no list at all instead of an empty one.
    const struct {
        const char* what;
        QString text;
        QStringList checked;
        std::optional<QStringList> list;
    } cases[] = {
        {"empty tokens are skipped, the rest sorted", "tif;;png;;;jpg", {}, QStringList{"jpg", "png", "tif"}},
        {"edit and a checked line, each extension once", "jpg", {"Bilder -> jpg;bmp"}, QStringList{"bmp", "jpg"}},
        {"duplicates in another case count once", "JPG;jpg", {}, QStringList{"JPG"}},
        {"a line without a name is a plain list", "", {"mp3;wav"}, QStringList{"mp3", "wav"}},
        {"tokens of a line are trimmed", "", {"Texte ->  doc ; pdf "}, QStringList{"doc", "pdf"}},
        {"nothing gives no list", "", {}, std::nullopt},
        {"only separators give no list", ";;;", {"Leer ->"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ExtensionList(c.text, c.checked), c.list);
    }
}

class FilterFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Filters is shared by the whole program and InitFrame fills the list box from it, so it
        // has to be set first. Row i of the box then stands for Filters[i], which Check and the
        // delete test rely on.
        Filters = {"jpg;jpeg;tif;tiff;bmp;pcx", "Bilder -> jpg;bmp", "Musik -> mp3;wav"};
        frame.InitFrame();
    }
    // Without this the lines would still be there for tests that use Filters without this fixture.
    void TearDown() override { Filters.clear(); }
    void Check(int row) { frame.FilterCLB->item(row)->setCheckState(Qt::Checked); }

    TFilterFrame frame;
};

TEST_F(FilterFrameTest, InitialisationListsTheSavedLines)
{
    ASSERT_EQ(frame.FilterCLB->count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frame.FilterCLB->item(i)->text(), Filters[i]);
        EXPECT_EQ(frame.FilterCLB->item(i)->checkState(), Qt::Unchecked);
    }
    // The edit is still empty, so there is nothing to save yet.
    EXPECT_FALSE(frame.FilterSpeichernButton->isEnabled());
}

TEST_F(FilterFrameTest, ExtensionsComeFromTheEditAndTheCheckedLines)
{
    frame.FilterEdit->setText("jpg, png - tif");
    EXPECT_EQ(frame.GetFilterExtensions(), (QStringList{"jpg", "png", "tif"}));
    EXPECT_EQ(frame.FilterEdit->text(), QStringLiteral("jpg;;png;;;tif")); // written back

    frame.FilterEdit->setText("jpg");
    Check(1);
    // jpg comes from the edit and again from row 1, "Bilder -> jpg;bmp". It is listed once, and
    // sorting puts bmp first.
    EXPECT_EQ(frame.GetFilterExtensions(), (QStringList{"bmp", "jpg"}));

    frame.FilterEdit->clear();
    frame.FilterCLB->item(1)->setCheckState(Qt::Unchecked);
    // With the edit empty and no line checked there is no filter, which is told apart from a
    // filter with an empty list.
    EXPECT_EQ(frame.GetFilterExtensions(), std::nullopt);
}

TEST_F(FilterFrameTest, SaveButtonNeedsMoreThanTwoCharacters)
{
    // The length counts after trimming: "  jp  " has two characters left and is too short, while
    // "a b" has three because the inner blank counts.
    const struct {
        const char* text;
        bool enabled;
    } cases[] = {{"j", false}, {"jp", false}, {"  jp  ", false}, {"jpg", true}, {"a b", true}};
    for (const auto& c : cases) {
        frame.FilterEdit->setText(c.text);
        EXPECT_EQ(frame.FilterSpeichernButton->isEnabled(), c.enabled) << c.text;
    }
    EXPECT_EQ(frame.FilterEdit->maxLength(), 200);
}

TEST_F(FilterFrameTest, SavingAddsTheNamedLineToTheListAndTheSettings)
{
    kvtest::ScopedHome home;
    // ini is declared after home and is therefore destroyed before it, while the folder it writes
    // to is still set up.
    TIniFile ini(home.configHome() + "/Kartovia/Kartov.ini");
    TIniFile* const saved = IniFile;
    // WriteFilters and ReadFilters work on the global IniFile. It points to a local object here
    // and has to be put back before that object goes out of scope.
    IniFile = &ini;

    frame.FilterEdit->setText("mp3 wav");
    // Takes the place of the name dialog: true means OK, and the name comes back through the
    // reference. Its blanks show that the saved name is trimmed.
    frame.AskName = [](QWidget*, QString& name) {
        name = "  Musik2 ";
        return true;
    };
    frame.FilterSpeichernButtonClick();
    // Saving normalises the edit first, so the field and the saved line hold the same extensions.
    EXPECT_EQ(frame.FilterEdit->text(), QStringLiteral("mp3;wav"));
    ASSERT_EQ(Filters.size(), 4);
    EXPECT_EQ(Filters.last(), QStringLiteral("Musik2 -> mp3;wav"));
    EXPECT_EQ(frame.FilterCLB->item(3)->text(), QStringLiteral("Musik2 -> mp3;wav"));

    // Written at the end, read at the next start.
    WriteFilters();
    // Emptied so that the line found afterwards can only have come from the settings file.
    Filters.clear();
    ReadFilters();
    EXPECT_EQ(Filters.last(), QStringLiteral("Musik2 -> mp3;wav"));
    IniFile = saved;

    // A cancelled or blank name saves nothing.
    Filters = {"a;b"};
    frame.InitFrame();
    // First the dialog is cancelled, then it is confirmed with a name of blanks only. Both have to
    // leave Filters and the list box as they were.
    for (bool answer : {false, true}) {
        frame.AskName = [answer](QWidget*, QString& name) {
            name = "   ";
            return answer;
        };
        frame.FilterSpeichernButtonClick();
    }
    EXPECT_EQ(Filters, QStringList{"a;b"});
    EXPECT_EQ(frame.FilterCLB->count(), 1);
}

TEST_F(FilterFrameTest, TheNameDialogAsksForTheName)
{
    frame.FilterEdit->setText("pdf");
    // AskName is left as it is here, so the click opens the real TFilterNameForm and blocks. What
    // fills in the name must be queued before that.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TFilterNameForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->NameEdit->setText("Texte");
        dialog->OKButton->click();
    });
    frame.FilterSpeichernButtonClick();
    EXPECT_EQ(Filters.last(), QStringLiteral("Texte -> pdf"));
}

TEST_F(FilterFrameTest, DeletingRemovesTheSelectedLineFromBothLists)
{
    frame.PopupMenu1Popup();
    EXPECT_FALSE(frame.FilterLoeschenItem->isEnabled()); // nothing selected
    // The slot is called directly, past the disabled menu item, and must itself do nothing when no
    // row is selected.
    frame.FilterLoeschenItemClick();
    EXPECT_EQ(Filters.size(), 3);

    frame.FilterCLB->setCurrentRow(1);
    frame.PopupMenu1Popup();
    EXPECT_TRUE(frame.FilterLoeschenItem->isEnabled());
    frame.FilterLoeschenItemClick();
    // Row 1 goes from both lists at once. Were only one of them changed, the rows behind it would
    // no longer match their lines in Filters.
    EXPECT_EQ(Filters, (QStringList{"jpg;jpeg;tif;tiff;bmp;pcx", "Musik -> mp3;wav"}));
    ASSERT_EQ(frame.FilterCLB->count(), 2);
    EXPECT_EQ(frame.FilterCLB->item(1)->text(), QStringLiteral("Musik -> mp3;wav"));
}

TEST(FilterNameFormTest, OkNeedsANonBlankName)
{
    TFilterNameForm form;
    EXPECT_FALSE(form.OKButton->isEnabled());
    // The valid name stands between two blank ones, so the button has to be enabled and then
    // disabled again. std::pair deduces const char* for every literal, which gives the list one
    // element type.
    for (const auto& [text, enabled] : {std::pair{"  ", false}, std::pair{"Musik", true}, std::pair{"\t", false}}) {
        form.NameEdit->setText(QString::fromUtf8(text));
        EXPECT_EQ(form.OKButton->isEnabled(), enabled) << text;
    }
}

TEST(FilterFormTest, ButtonsAnswerApplyRemoveOrCancel)
{
    Filters.clear();
    TFilterForm form;
    const struct {
        QPushButton* button;
        int result;
    } cases[] = {{form.OKButton, QDialog::Accepted},
                 {form.AufhebenButton, TFilterForm::ResultNo},
                 {form.AbbruchButton, QDialog::Rejected}};
    for (const auto& c : cases) {
        // Rejected is 0, which is also a dialog's result before any answer. Starting from -1
        // proves that each button sets its own result.
        form.setResult(-1);
        c.button->click();
        EXPECT_EQ(form.result(), c.result) << c.button->objectName().toStdString();
    }
    // Help is offered only where there is a help to open.
    form.show();
    EXPECT_FALSE(form.HilfeButton->isVisible());
    form.hide();
    QString anchor;
    // Whether the help button appears is decided when the form is shown. That is why the form was
    // hidden before: show() on a visible window would change nothing.
    form.ShowHelp = [&anchor](const QString& a) { anchor = a; };
    form.show();
    ASSERT_TRUE(form.HilfeButton->isVisible());
    form.HilfeButton->click();
    EXPECT_EQ(anchor, QStringLiteral("FilterForm"));
}

TEST(FilterFormTest, EnglishTextsOfTheDialogsAndTheFrame)
{
    const QString savedLanguage = Optionen.Language;
    // The language has to be set before the forms take their texts.
    Optionen.Language = "ENG";
    LoadLangScript();
    TFilterForm form;
    form.show(); // every show translates the form, then its frame
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Filter searchresults"));
    EXPECT_EQ(form.OKButton->text(), QStringLiteral("Use filter"));
    EXPECT_EQ(form.AufhebenButton->text(), QStringLiteral("Do not use filter"));
    EXPECT_EQ(form.FilterFrame->Label6->text(), QStringLiteral("Predefined filter"));
    EXPECT_EQ(form.FilterFrame->FilterSpeichernButton->toolTip(), QStringLiteral("Save filter"));
    EXPECT_EQ(form.FilterFrame->FilterLoeschenItem->text(), QStringLiteral("Delete filter"));
    // This dialog is never shown, so its texts must already be in place after construction.
    TFilterNameForm name;
    EXPECT_EQ(name.windowTitle(), QStringLiteral("Save filter"));
    EXPECT_EQ(name.Label1->text(), QStringLiteral("Filter name"));
    Optionen.Language = savedLanguage;
}

TEST(FilterFormTest, EverySectionHasAllItsTextsInAllElevenLanguages)
{
    // The keys of each section: 6, 4 and 4, so 14 texts for each language and 154 over all eleven.
    const struct {
        const char* section;
        QStringList keys;
    } sections[] = {
        {"FilterForm", {"Caption", "HilfeLabel.Caption", "OKButton.Caption", "AufhebenButton.Caption",
                        "AbbruchButton.Caption", "HilfeButton.Caption"}},
        {"FilterFrame", {"FilterLabel.Caption", "Label6.Caption", "FilterSpeichernButton.Hint",
                         "FilterLoeschenItem.Caption"}},
        {"FilterNameForm", {"Caption", "Label1.Caption", "OKButton.Caption", "AbbrechenButton.Caption"}},
    };
    LoadLangScript();
    for (const char* code : {"DEU", "ENG", "FRA", "ITL", "NED", "DAN", "POR", "NOR", "SWE", "FIN", "ESP"}) {
        for (const auto& s : sections) {
            QStringList lines;
            GetSectionLines(QStringLiteral("[%1-%2]").arg(QLatin1String(s.section), QLatin1String(code)), lines);
            // Comparing the counts also finds a surplus line, which the key lookups below would
            // not notice.
            EXPECT_EQ(lines.size(), s.keys.size()) << s.section << "-" << code;
            for (const QString& key : s.keys) {
                // Starts empty for every key, so a text that is not found cannot be hidden by the
                // one before it.
                QString value;
                SetMessageText(value, key, lines);
                EXPECT_FALSE(value.isEmpty()) << s.section << "-" << code << " " << key.toStdString();
            }
        }
    }
}

} // namespace

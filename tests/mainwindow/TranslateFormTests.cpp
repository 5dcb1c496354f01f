// Translating a real widget window from script sections: captions, hints, list items, memo
// lines, colours, fonts, line breaks, the class-name fallback and conversion errors.
#include "common/MultiLanguage.h"
#include "common/Settings.h"
#include "common/TranslateForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Checks that TranslateFormFrom applies the Name.Property=value lines of one script section to a
// live window. TTestForm supplies named components with known layout values, and ScriptSource
// plays the language script and records which headers were requested. The tests write a small
// section, run the translation and read the widgets back. Section lookup goes from the object name
// to the class name, and an unknown EchoMode value ends the run with EConvertError.
class TTestForm : public QWidget {
    Q_OBJECT
public:
    explicit TTestForm(const QString& name = QStringLiteral("TestForm"))
    {
        setObjectName(name);
        setWindowTitle("Layout title");
        okButton = Make<QPushButton>("OKButton", this);
        label = Make<QLabel>("Label1", this);
        group = Make<QGroupBox>("GroupBox1", this);
        checkBox = Make<QCheckBox>("CheckBox1", group); // one level down, still found
        combo = Make<QComboBox>("ComboBox1", this);
        listBox = Make<QListWidget>("ListBox1", this);
        memo = Make<QPlainTextEdit>("Memo1", this);
        panel = Make<QWidget>("Panel1", this);
        edit = Make<QLineEdit>("Edit1", panel);
        menu = Make<QMenu>("Menu1", this);
        action = new QAction(this);
        action->setObjectName("Action1");
        combo->addItems({"layout 1", "layout 2", "layout 3"});
        combo->setCurrentIndex(1);
    }

    // The object name is what the script lines address, so it must match the names used in the
    // tests. The parent owns the widget, which is why the form needs no destructor.
    template <typename W, typename P>
    static W* Make(const char* name, P* parent)
    {
        auto* w = new W(parent);
        w->setObjectName(QLatin1String(name));
        return w;
    }

    QPushButton* okButton;
    QLabel* label;
    QGroupBox* group;
    QCheckBox* checkBox;
    QComboBox* combo;
    QListWidget* listBox;
    QPlainTextEdit* memo;
    QWidget* panel;
    QLineEdit* edit;
    QMenu* menu;
    QAction* action;
};

// Looks sections up as the language script does: the whole header line, letter case ignored,
// up to the next line that begins with "[".
struct ScriptSource {
    explicit ScriptSource(QStringList lines) : script(std::move(lines)) {}

    // Read anew at each request, so a test can replace the lines between two runs and keep the
    // same source.
    QStringList script;
    QStringList asked;

    // The returned function captures this, so the ScriptSource must outlive it. For a missing
    // header the search stops at script.size(), the second loop starts beyond it and lines stays
    // as passed in, which is how an absent section looks to the caller. With the header at index
    // 0, copying begins at index 1.
    TSectionSource Source()
    {
        return [this](const QString& header, QStringList& lines) {
            asked << header;
            qsizetype i = 0;
            while (i < script.size() && script.at(i).compare(header, Qt::CaseInsensitive) != 0)
                ++i;
            for (++i; i < script.size() && !script.at(i).startsWith('['); ++i)
                lines << script.at(i);
        };
    }
};

QStringList Items(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

QStringList Items(const QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// Caption reaches a different Qt property per class: the title of the window, group box and menu,
// the text of the others. Names match in any letter case, as groupbox1.caption shows, and the
// comment and blank lines do no harm.
TEST(TranslateFormTest, SetsCaptionsTitlesAndHintsOfEveryKindOfComponent)
{
    TTestForm form;
    ScriptSource src{{
        "[TestForm-ENG]",
        "Caption=Main window",
        "OKButton.Caption='OK'",
        "groupbox1.caption=Options",
        "CheckBox1.Caption=Remember",
        "Label1.Caption=Name:",
        "Label1.Hint=Your name",
        "Menu1.Caption=&File",
        "Action1.Caption=&Open",
        "Action1.Hint=Open|Opens a document",
        "  ; a comment line",
        "",
        "[TestForm-DEU]",
        "Caption=Hauptfenster",
    }};
    TranslateFormFrom(&form, "ENG", src.Source());

    EXPECT_EQ(form.windowTitle(), "Main window");
    EXPECT_EQ(form.okButton->text(), "OK");
    EXPECT_EQ(form.group->title(), "Options");
    EXPECT_EQ(form.checkBox->text(), "Remember");
    EXPECT_EQ(form.label->text(), "Name:");
    EXPECT_EQ(form.label->toolTip(), "Your name");
    EXPECT_EQ(form.menu->title(), "&File");
    EXPECT_EQ(form.action->text(), "&Open");
    // The bar divides the hint: the part before it becomes the tool tip, the part after it the
    // status tip.
    EXPECT_EQ(form.action->toolTip(), "Open");
    EXPECT_EQ(form.action->statusTip(), "Opens a document");
    // One request only, since the section by object name was found and the class name was not
    // needed.
    EXPECT_EQ(src.asked, QStringList{"[TestForm-ENG]"});

    // Translating again into another language replaces what the first run set.
    TranslateFormFrom(&form, "DEU", src.Source());
    EXPECT_EQ(form.windowTitle(), "Hauptfenster");
    // The DEU section has no line for the button, so the English text stays: a run changes only
    // what its section names.
    EXPECT_EQ(form.okButton->text(), "OK");
}

TEST(TranslateFormTest, LineBreaksFromBothEscapesAndListsFromTheirText)
{
    TTestForm form;
    ScriptSource src{{
        "[TestForm-ENG]",
        "Label1.Caption=One\\nTwo",
        "OKButton.Caption=One$D$ATwo",
        "CheckBox1.Caption=One$d$aTwo",
        "Memo1.Lines=a$D$Ab",
        "ListBox1.Items=x\\ny\\nz",
        "ComboBox1.Items=first$D$Asecond$D$Athird$D$Afourth",
    }};
    TranslateFormFrom(&form, "ENG", src.Source());

    EXPECT_EQ(form.label->text(), "One\nTwo");
    EXPECT_EQ(form.okButton->text(), "One\nTwo");
    EXPECT_EQ(form.checkBox->text(), "One$d$aTwo"); // the mark is matched exactly as written
    EXPECT_EQ(form.memo->toPlainText(), "a\nb");
    // Two blocks prove a single line break; a carriage return and line feed taken as two breaks
    // would give three.
    EXPECT_EQ(form.memo->blockCount(), 2);
    EXPECT_EQ(Items(form.listBox), (QStringList{"x", "y", "z"}));
    EXPECT_EQ(Items(form.combo), (QStringList{"first", "second", "third", "fourth"}));
    EXPECT_EQ(form.combo->currentIndex(), 1); // the chosen row survives the new texts

    // A pair of apostrophes stands for an empty text, which must clear the list and not leave one
    // blank row.
    src.script = QStringList{"[TestForm-DEU]", "ComboBox1.Items=erste", "ListBox1.Items=''"};
    TranslateFormFrom(&form, "DEU", src.Source());
    EXPECT_EQ(Items(form.combo), QStringList{"erste"});
    EXPECT_EQ(form.listBox->count(), 0);
}

TEST(TranslateFormTest, ColourNamesNumbersAndHashHexGiveTheSameColour)
{
    // Red sits in the lowest byte of these numbers: 255 is $FF, so red is 255 while green and blue
    // are 0.
    for (const char* value : {"clRed", "255", "#FF", "$000000FF"}) {
        TTestForm form;
        ScriptSource src{{"[TestForm-ENG]", QStringLiteral("Panel1.Color=%1").arg(value)}};
        TranslateFormFrom(&form, "ENG", src.Source());
        EXPECT_EQ(form.panel->palette().color(QPalette::Window), QColor(255, 0, 0)) << value;
        // A plain QWidget child does not paint its own palette background unless this flag is set.
        EXPECT_TRUE(form.panel->autoFillBackground()) << value;
    }

    TTestForm form;
    const QColor before = form.panel->palette().color(QPalette::Window);
    ScriptSource src{{"[TestForm-ENG]", "Panel1.Color=reddish", "Edit1.Color=clYellow",
                      "Label1.Font.Color=clBlue"}};
    TranslateFormFrom(&form, "ENG", src.Source());
    EXPECT_EQ(form.panel->palette().color(QPalette::Window), before); // no number: ignored
    // The palette role depends on the target: Base for the line edit's field, Window for the
    // panel, WindowText for a font colour.
    EXPECT_EQ(form.edit->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(form.label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

TEST(TranslateFormTest, FontStyleReachesTheFontOfTheComponent)
{
    TTestForm form;
    ScriptSource src{{"[TestForm-ENG]", "Edit1.Font.Style=[fsBold]", "Panel1.Font.Style=[fsItalic]"}};
    TranslateFormFrom(&form, "ENG", src.Source());
    EXPECT_TRUE(form.edit->font().bold());
    EXPECT_TRUE(form.panel->font().italic());
    // The button is a sibling of the panel; Edit1 lies inside it and could inherit the italic
    // font, so it would prove nothing here.
    EXPECT_FALSE(form.okButton->font().italic());
}

TEST(TranslateFormTest, ApostrophesAreStrippedOnlyInPairs)
{
    TTestForm form;
    ScriptSource src{{"[TestForm-ENG]", "Caption='Hello'", "Label1.Caption=''",
                      "OKButton.Caption='", "CheckBox1.Caption='Don't'"}};
    // A text that must vanish, so that an empty caption can be told from a line that was skipped.
    form.label->setText("layout");
    TranslateFormFrom(&form, "ENG", src.Source());
    EXPECT_EQ(form.windowTitle(), "Hello");
    EXPECT_EQ(form.label->text(), "");
    // One apostrophe is both the first and the last character, so there is no pair to remove.
    EXPECT_EQ(form.okButton->text(), "'");
    EXPECT_EQ(form.checkBox->text(), "Don't");
}

TEST(TranslateFormTest, FallsBackToTheClassSectionWhenTheNameHasNone)
{
    ScriptSource src{{"[TTestForm-ENG]", "Caption=From the class", "[Named-ENG]", "Caption=From the name"}};

    TTestForm unnamed("OtherName");
    TranslateFormFrom(&unnamed, "ENG", src.Source());
    EXPECT_EQ(unnamed.windowTitle(), "From the class");
    EXPECT_EQ(src.asked, (QStringList{"[OtherName-ENG]", "[TTestForm-ENG]"}));

    TTestForm named("Named");
    // The lower-case language still finds [Named-ENG], because ScriptSource compares headers
    // without regard to case.
    TranslateFormFrom(&named, "eng", src.Source());
    EXPECT_EQ(named.windowTitle(), "From the name");
}

TEST(TranslateFormTest, WithoutASectionTheLayoutTextsStay)
{
    TTestForm form;
    form.okButton->setText("Layout");
    ScriptSource src{{"[OtherForm-ENG]", "Caption=Other"}};
    TranslateFormFrom(&form, "ENG", src.Source());
    EXPECT_EQ(form.windowTitle(), "Layout title");
    EXPECT_EQ(form.okButton->text(), "Layout");
}

TEST(TranslateFormTest, AnEmptyLanguageTakesTheLanguageSetting)
{
    const QString saved = Optionen.Language;
    Optionen.Language = "FRA";
    TTestForm form;
    ScriptSource src{{"[TestForm-ENG]", "Caption=English", "[TestForm-FRA]", "Caption=Français"}};
    TranslateFormFrom(&form, {}, src.Source());
    Optionen.Language = saved;
    EXPECT_EQ(form.windowTitle(), "Français");
}

TEST(TranslateFormTest, PlainPropertiesByTheirLayoutNames)
{
    TTestForm form;
    ScriptSource src{{"[TestForm-ENG]", "OKButton.Enabled=False", "CheckBox1.Checked=true",
                      "Panel1.Left=7", "Panel1.Top=9", "Panel1.Width=120", "Panel1.Height=$20",
                      "Edit1.Text=typed", "Edit1.MaxLength=many", "Edit1.Tag=3"}};
    TranslateFormFrom(&form, "ENG", src.Source());
    EXPECT_FALSE(form.okButton->isEnabled());
    EXPECT_TRUE(form.checkBox->isChecked());
    // The dollar sign marks hexadecimal: $20 is 32, the height.
    EXPECT_EQ(form.panel->geometry(), QRect(7, 9, 120, 32));
    EXPECT_EQ(form.edit->text(), "typed");
    EXPECT_EQ(form.edit->maxLength(), 32767); // not a number: left alone
}

TEST(TranslateFormTest, UnknownNamesAreSkippedButABadValueStopsTheRest)
{
    TTestForm form;
    const auto childrenBefore = form.children().size();
    ScriptSource src{{"[TestForm-ENG]", "Nobody.Caption=x", "OKButton.NoSuchProperty=x",
                      "OKButton.Caption=Applied", "Edit1.EchoMode=Secret",
                      "Label1.Caption=Never applied"}};
    form.label->setText("layout");
    // Lines are applied in order and not undone: OKButton.Caption comes before the bad EchoMode
    // and stays, Label1.Caption comes after it and is not reached.
    EXPECT_THROW(TranslateFormFrom(&form, "ENG", src.Source()), EConvertError);
    EXPECT_EQ(form.okButton->text(), "Applied");
    EXPECT_EQ(form.edit->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(form.label->text(), "layout");
    // The temporary translator is gone again, error or not.
    EXPECT_EQ(form.children().size(), childrenBefore);
    EXPECT_EQ(form.findChild<TMultiLanguage*>(), nullptr);

    // The mode's name matches in lower case too, and a failed run does not prevent a later one on
    // the same form.
    src.script = QStringList{"[TestForm-ENG]", "Edit1.EchoMode=password"};
    TranslateFormFrom(&form, "ENG", src.Source());
    EXPECT_EQ(form.edit->echoMode(), QLineEdit::Password);
}

} // namespace

#include "TranslateFormTests.moc"

// The translation component on plain objects: line syntax, sections, number texts, colours,
// sets, and the path resolution and conversions through the meta-object system.
#include "common/MultiLanguage.h"
#include "common/MultiLanguageProperties.h"
#include "common/VclColors.h"

#include <QFont>
#include <QGuiApplication>
#include <QObject>
#include <QPalette>
#include <gtest/gtest.h>

#include <optional>

namespace {

// An object with one property of each kind the script can set.
class Probe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString windowTitle MEMBER windowTitle)
    Q_PROPERTY(QString toolTip MEMBER toolTip)
    Q_PROPERTY(Mode mode MEMBER mode)
    Q_PROPERTY(Options options READ Opts WRITE SetOpts)
    Q_PROPERTY(bool checked MEMBER checked)
    Q_PROPERTY(int maxLength MEMBER maxLength)
    Q_PROPERTY(double ratio MEMBER ratio)
    Q_PROPERTY(QStringList items MEMBER items)
    Q_PROPERTY(QObject* partner MEMBER partner)
    Q_PROPERTY(QFont font MEMBER font)

public:
    enum Mode { Normal, Password, NoEcho };
    // Registers the enumerator names with the meta-object, which lets a script text such as
    // "password" be turned into a value.
    Q_ENUM(Mode)
    enum Option { OptA = 1, OptB = 2, OptC = 4 };
    // The options are separate bits, so a set is their OR: [OptA,OptC] is 1 | 4 = 5.
    Q_DECLARE_FLAGS(Options, Option)
    Q_FLAG(Options)

    explicit Probe(const QString& name, QObject* parent = nullptr) : QObject(parent)
    {
        // Path lookup compares its components with this name.
        setObjectName(name);
    }

    Options Opts() const { return options; }
    void SetOpts(Options o) { options = o; }

    // The first three can each receive a Caption, with text preferred; toolTip receives a Hint.
    QString text, title, windowTitle, toolTip;
    Mode mode = Normal;
    Options options;
    bool checked = false;
    // Not zero, so that an ignored value can be told from one converted to 0.
    int maxLength = 7;
    double ratio = 0.0;
    QStringList items;
    // Not owned; the tests point it at an object outside the parent-child tree.
    QObject* partner = nullptr;
    QFont font;
};

// Only a window title, as a plain top-level window has.
class TitleOnly : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString windowTitle MEMBER windowTitle)
public:
    // With no text or title property beside it, this is the one place a Caption can go.
    QString windowTitle;
};

struct LineCase {
    const char* line;
    const char* path;
    const char* value;
};

class ParseScriptLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseScriptLineTest, SplitsTrimsUnquotesAndBreaks)
{
    const LineCase& c = GetParam();
    const TScriptAssignment a = ParseScriptLine(QString::fromUtf8(c.line));
    EXPECT_EQ(a.Path, QString::fromUtf8(c.path));
    EXPECT_EQ(a.Value, QString::fromUtf8(c.value));
}

// The line is split at the first "=", both sides are trimmed, one enclosing pair of quotes is
// removed, and backslash-n becomes a line break. Trimming comes before unquoting, so "' padded '"
// keeps its inner blanks. A single "'" stays, since a pair needs two characters. Without "=" both
// parts are empty, whereas "=value" still yields a value.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseScriptLineTest,
    ::testing::Values(LineCase{"OKButton.Caption=OK", "OKButton.Caption", "OK"},
                      LineCase{" \t Caption \t=\t Title \x01", "Caption", "Title"},
                      LineCase{"Caption='Hello'", "Caption", "Hello"},
                      LineCase{"Caption=''", "Caption", ""},
                      LineCase{"Caption='", "Caption", "'"},
                      LineCase{"Caption='x", "Caption", "'x"},
                      LineCase{"Caption=x'", "Caption", "x'"},
                      LineCase{"Caption=' padded '", "Caption", " padded "},
                      LineCase{"Caption=It's", "Caption", "It's"},
                      LineCase{"Caption=One\\nTwo\\nThree", "Caption", "One\nTwo\nThree"},
                      LineCase{"Caption='One\\nTwo'", "Caption", "One\nTwo"},
                      LineCase{"Caption=One\\NTwo", "Caption", "One\\NTwo"},
                      LineCase{"Caption=a=b", "Caption", "a=b"},
                      LineCase{"Caption=", "Caption", ""},
                      LineCase{"no assignment", "", ""},
                      LineCase{"=value", "", "value"}));

TEST(ExtractSectionTest, TakesTrimmedLinesOfOneSectionIgnoringCase)
{
    // The two Main-ENG headers differ in case, indentation and trailing text, yet feed one
    // section. "[Broken" has no closing bracket and puts the lines after it into the empty-named
    // section, together with those before the first header.
    const QStringList script{
        "Caption=before any header",
        "",
        "  [Main-ENG]  ",
        "Message1=one",
        "; a comment",
        "  ; an indented comment",
        "   OKButton.Caption=OK   ",
        "\t",
        "[MainForm-ENG]",
        "Caption=Main",
        "[Broken",
        "Caption=in the empty-named section again",
        "[main-eng] trailing text",
        "Message2=two",
    };
    // Unlike GetSectionLines, ExtractSection replaces the list, so this entry must vanish.
    QStringList lines{"stale"};
    ExtractSection(script, lines, "MAIN-eng");
    EXPECT_EQ(lines, (QStringList{"Message1=one", "OKButton.Caption=OK", "Message2=two"}));

    ExtractSection(script, lines, "");
    EXPECT_EQ(lines, (QStringList{"Caption=before any header",
                                  "Caption=in the empty-named section again"}));

    // An unknown section still clears the lines left from the previous call.
    ExtractSection(script, lines, "NoSuch-ENG");
    EXPECT_TRUE(lines.isEmpty());
}

struct IntCase {
    const char* text;
    // Holds nullopt when the text must be refused.
    std::optional<int32_t> expected;
};

class StrToIntValueTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntValueTest, ReadsNumbersAndConstants)
{
    const IntCase& c = GetParam();
    // An arbitrary start value that shows whether a refused text touched the output.
    int32_t n = 12345;
    const bool ok = StrToIntValue(QString::fromUtf8(c.text), n);
    ASSERT_EQ(ok, c.expected.has_value()) << c.text;
    EXPECT_EQ(n, c.expected.value_or(12345)) << c.text; // untouched on failure
}

// Decimal texts must fit a signed 32-bit integer. Hex texts after "$" or "#" may fill all 32 bits,
// so $FFFFFFFF is read as -1, while $100000000 needs a 33rd bit and is refused; leading zeros do
// not count. "#FF0000" is a plain hex number too and gives the same value as clBlue. Names of
// colours, cursors and character sets match in any letter case.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntValueTest,
    ::testing::Values(IntCase{"255", 255}, IntCase{"-5", -5}, IntCase{"+7", 7}, IntCase{"0", 0},
                      IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", INT32_MIN},
                      IntCase{"2147483648", std::nullopt}, IntCase{"$FF", 255},
                      IntCase{"$ff", 255}, IntCase{"$FFFFFFFF", -1},
                      IntCase{"$00000000FF", 255}, IntCase{"$100000000", std::nullopt},
                      IntCase{"#FF", 255}, IntCase{"#FF0000", 0xFF0000}, IntCase{"#", std::nullopt},
                      IntCase{"$", std::nullopt}, IntCase{"#GG", std::nullopt},
                      IntCase{"clRed", 255}, IntCase{"CLRED", 255}, IntCase{"clBlue", 0xFF0000},
                      IntCase{"clBtnFace", static_cast<int32_t>(0xFF00000Fu)},
                      IntCase{"clNone", 0x1FFFFFFF}, IntCase{"crHourGlass", -11},
                      IntCase{"crDefault", 0}, IntCase{"ANSI_CHARSET", 0},
                      IntCase{"russian_charset", 204}, IntCase{"", std::nullopt},
                      IntCase{"-", std::nullopt}, IntCase{"12a", std::nullopt},
                      IntCase{"0x10", std::nullopt}, IntCase{"1.5", std::nullopt},
                      IntCase{"clNoSuchColour", std::nullopt}));

TEST(VclColorTest, PlainColoursAreBlueGreenRedAndSystemColoursComeFromThePalette)
{
    const QPalette pal = QGuiApplication::palette();
    EXPECT_EQ(VclColorToQColor(0x0000FF, pal, QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(VclColorToQColor(0xFF0000, pal, QPalette::Window), QColor(0, 0, 255));
    // Red is the lowest byte and blue the highest: 0x123456 splits into blue 0x12, green 0x34 and
    // red 0x56.
    EXPECT_EQ(VclColorToQColor(0x123456, pal, QPalette::Window), QColor(0x56, 0x34, 0x12));
    // The name lookup returns an optional, which is dereferenced directly because this name is
    // known. Its value carries a system colour index, which is looked up in the palette instead of
    // being read as blue, green and red.
    EXPECT_EQ(VclColorToQColor(*VclColorIdentToInt("clBtnFace"), pal, QPalette::Window),
              pal.color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(VclColorToQColor(*VclColorIdentToInt("clWindow"), pal, QPalette::Window),
              pal.color(QPalette::Active, QPalette::Base));
    // clDefault has no colour of its own and takes the role passed by the caller, which is why
    // Base is given here in place of Window.
    EXPECT_EQ(VclColorToQColor(clDefault, pal, QPalette::Base), pal.color(QPalette::Active, QPalette::Base));
    EXPECT_EQ(VclColorToQColor(clNone, pal, QPalette::Window), QColor(Qt::transparent));
    // A system index with no palette counterpart gives no colour at all, so callers must check the
    // result before using it.
    EXPECT_FALSE(VclColorToQColor(clSystemColor | 25, pal, QPalette::Window).has_value());
    EXPECT_FALSE(VclColorToQColor(clSystemColor | 0x100, pal, QPalette::Window).has_value());
    EXPECT_FALSE(VclColorIdentToInt("Red").has_value());
}

TEST(SplitTextLinesTest, BreaksAtEveryLineEndLikeAStringList)
{
    EXPECT_EQ(SplitTextLines(""), QStringList());
    EXPECT_EQ(SplitTextLines("a"), QStringList{"a"});
    EXPECT_EQ(SplitTextLines("a\r\nb"), (QStringList{"a", "b"}));
    EXPECT_EQ(SplitTextLines("a\rb\nc"), (QStringList{"a", "b", "c"}));
    // An empty line in the middle is kept, but the final break only closes "b" and adds no further
    // entry.
    EXPECT_EQ(SplitTextLines("a\n\nb\n"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(SplitTextLines("\n"), QStringList{""});
}

TEST(ParseSetElementsTest, ReadsBracketedSetsAndRefusesMalformedOnes)
{
    const QStringList ids{"fsBold", "fsItalic", "fsUnderline"};
    EXPECT_EQ(ParseSetElements("[fsBold]", ids), QList<int>{0});
    // Returns positions in the name list, in the order written: fsUnderline is 2 and fsBold is 0.
    EXPECT_EQ(ParseSetElements("[ fsUnderline , FSBOLD ]", ids), (QList<int>{2, 0}));
    EXPECT_EQ(ParseSetElements("fsItalic", ids), QList<int>{1});
    EXPECT_TRUE(ParseSetElements("[]", ids).isEmpty());
    EXPECT_TRUE(ParseSetElements("", ids).isEmpty());
    // A missing bracket, an empty element and an unknown name are all errors, whereas "[]" and an
    // empty text are valid empty sets.
    for (const char* bad : {"[fsBold", "fsBold]", "[fsBold,,fsItalic]", "[fsHeavy]", "[", "[fsBold,]"})
        EXPECT_THROW(ParseSetElements(bad, ids), EConvertError) << bad;
}

TEST(SetPropertyPathTest, FindsComponentsByNameIgnoringCaseNearestFirst)
{
    // The root is on the stack and deletes the children created with new below.
    Probe root("Form");
    auto* panel = new Probe("Panel1", &root);
    auto* deep = new Probe("Button1", panel);
    auto* near = new Probe("Label1", &root);
    auto* deepLabel = new Probe("label1", panel); // a namesake one level deeper

    // Button1 is a grandchild of the root, so the search must go deeper than the direct children.
    SetPropertyPath(&root, "button1.Caption", "Deep");
    // Two objects match when case is ignored; the direct child wins over the one inside Panel1.
    SetPropertyPath(&root, "LABEL1.Caption", "Near");
    // Reaches the same object as the first call, this time step by step, and replaces "Deep".
    SetPropertyPath(&root, "Panel1.Button1.Caption", "Chained");
    // A path without a dot names a property of the root itself.
    SetPropertyPath(&root, "Caption", "Title");

    EXPECT_EQ(deep->text, "Chained");
    EXPECT_EQ(near->text, "Near");
    EXPECT_TRUE(deepLabel->text.isEmpty());
    EXPECT_EQ(root.text, "Title");
}

TEST(SetPropertyPathTest, UnknownComponentsAndPropertiesChangeNothing)
{
    Probe root("Form");
    auto* button = new Probe("Button1", &root);
    root.text = "root";
    button->text = "button";

    // A path that leads nowhere is skipped without an error, whether the unknown part is the first
    // component, one in the middle or the property. A script can therefore name controls that a
    // window lacks.
    EXPECT_NO_THROW(SetPropertyPath(&root, "Nobody.Caption", "x"));
    EXPECT_NO_THROW(SetPropertyPath(&root, "Button1.NoSuchProperty", "x"));
    EXPECT_NO_THROW(SetPropertyPath(&root, "Button1.Nobody.Caption", "x"));
    EXPECT_NO_THROW(SetPropertyPath(&root, "", "x"));
    EXPECT_NO_THROW(SetPropertyPath(&root, "Button1.Tag", "5"));
    EXPECT_EQ(root.text, "root");
    EXPECT_EQ(button->text, "button");
}

TEST(SetPropertyPathTest, ReachesObjectsHeldByProperties)
{
    Probe root("Form");
    Probe held("HeldElsewhere"); // not a child: reachable only through the property
    root.partner = &held;

    // No child is called Partner, so the name is resolved as a property that holds an object,
    // again ignoring case.
    SetPropertyPath(&root, "Partner.Caption", "through the property");
    EXPECT_EQ(held.text, "through the property");

    // A null pointer ends the path quietly, like an unknown component.
    root.partner = nullptr;
    EXPECT_NO_THROW(SetPropertyPath(&root, "Partner.Caption", "nowhere"));
    EXPECT_EQ(held.text, "through the property");
}

TEST(SetPropertyPathTest, SetsFontPartsThroughTheFontProperty)
{
    Probe root("Form");
    auto* edit = new Probe("Edit1", &root);

    // QFont is a value and not an object, so a changed copy has to be written back through the
    // font property.
    SetPropertyPath(&root, "Edit1.Font.Style", "[fsBold,fsItalic]");
    EXPECT_TRUE(edit->font.bold());
    EXPECT_TRUE(edit->font.italic());
    EXPECT_FALSE(edit->font.underline());

    // The set replaces the whole style: bold and italic are not named, so they are switched off.
    SetPropertyPath(&root, "Edit1.Font.Style", "[fsUnderline,fsStrikeOut]");
    EXPECT_FALSE(edit->font.bold());
    EXPECT_TRUE(edit->font.underline());
    EXPECT_TRUE(edit->font.strikeOut());

    SetPropertyPath(&root, "Edit1.Font.Name", "Serif");
    SetPropertyPath(&root, "Edit1.Font.Size", "17");
    EXPECT_EQ(edit->font.family(), "Serif");
    EXPECT_EQ(edit->font.pointSize(), 17);
    // An unreadable size is ignored and 17 stays, whereas an unknown style name throws.
    SetPropertyPath(&root, "Edit1.Font.Size", "big");
    EXPECT_EQ(edit->font.pointSize(), 17);

    EXPECT_THROW(SetPropertyPath(&root, "Edit1.Font.Style", "[fsHeavy]"), EConvertError);
    EXPECT_TRUE(edit->font.underline()); // a refused value leaves the font alone
}

TEST(SetPropertyTextTest, CaptionTakesTextThenTitleThenWindowTitle)
{
    Probe withText("A");
    // Probe also has title and windowTitle; text is tried first and the value goes no further.
    SetPropertyText(&withText, "Caption", "x");
    EXPECT_EQ(withText.text, "x");
    EXPECT_TRUE(withText.windowTitle.isEmpty());

    TitleOnly window;
    SetPropertyText(&window, "caption", "Window");
    EXPECT_EQ(window.windowTitle, "Window");
}

TEST(SetPropertyTextTest, ConvertsEnumerationsSetsBooleansAndNumbers)
{
    Probe p("P");
    // The text is compared with the enumerator names of the meta-object, ignoring case.
    SetPropertyText(&p, "Mode", "password");
    EXPECT_EQ(p.mode, Probe::Password);
    SetPropertyText(&p, "Options", "[OptA,OptC]");
    EXPECT_EQ(p.options, Probe::Options(Probe::OptA | Probe::OptC));
    // Elements may also be joined with a bar and no brackets. The new set replaces the old one, so
    // OptA is gone: 2 | 4 = 6.
    SetPropertyText(&p, "Options", "OptB|OptC");
    EXPECT_EQ(p.options, Probe::Options(Probe::OptB | Probe::OptC));
    SetPropertyText(&p, "Checked", "TRUE");
    EXPECT_TRUE(p.checked);
    SetPropertyText(&p, "Checked", "false");
    EXPECT_FALSE(p.checked);
    SetPropertyText(&p, "Ratio", "1.25");
    EXPECT_DOUBLE_EQ(p.ratio, 1.25);
    // Integer properties accept the same notations as StrToIntValue, so $10 is 16 and a cursor
    // name gives its number.
    SetPropertyText(&p, "MaxLength", "$10");
    EXPECT_EQ(p.maxLength, 16);
    SetPropertyText(&p, "MaxLength", "crHourGlass");
    EXPECT_EQ(p.maxLength, -11);
    SetPropertyText(&p, "Items", "a\r\nb\nc");
    EXPECT_EQ(p.items, (QStringList{"a", "b", "c"}));
    // The part before the bar goes to toolTip.
    SetPropertyText(&p, "Hint", "short|long");
    EXPECT_EQ(p.toolTip, "short");
}

TEST(SetPropertyTextTest, AnUnreadableIntegerIsIgnoredButOtherBadValuesRaise)
{
    Probe p("P");
    EXPECT_NO_THROW(SetPropertyText(&p, "MaxLength", "many"));
    EXPECT_EQ(p.maxLength, 7);
    // Enumerator names must be those the property's own type declares; "psPassword" is not one of
    // them.
    EXPECT_THROW(SetPropertyText(&p, "Mode", "psPassword"), EConvertError);
    EXPECT_THROW(SetPropertyText(&p, "Options", "[OptA,OptZ]"), EConvertError);
    EXPECT_THROW(SetPropertyText(&p, "Checked", "yes"), EConvertError);
    EXPECT_THROW(SetPropertyText(&p, "Ratio", "half"), EConvertError);
    // The conversion fails before anything is written, so the properties keep their values.
    EXPECT_EQ(p.mode, Probe::Normal);
    EXPECT_FALSE(p.checked);
    EXPECT_DOUBLE_EQ(p.ratio, 0.0);
}

TEST(TMultiLanguageTest, SettingScriptOrLanguageTranslatesTheOwner)
{
    Probe form("Form");
    auto* button = new Probe("OKButton", &form);
    int created = 0;
    int translated = 0;
    // Created with the form as parent, which deletes it. The callback runs during construction,
    // with the parent already set, so the count is 1 before any script exists.
    auto* ml = new TMultiLanguage(&form, [&](TMultiLanguage* sender) {
        ++created;
        EXPECT_EQ(sender->parent(), &form);
    });
    ml->SetOnTranslate([&](TMultiLanguage*) { ++translated; });
    EXPECT_EQ(created, 1);

    // Lines before the first header belong to the empty-named section, the default language.
    ml->SetScript({"Caption=Default", "[ENG]", "Caption=English", "OKButton.Caption='OK'",
                   "[deu]", "Caption=Deutsch"});
    // SetScript translates at once. No language has been chosen, so the lines before [ENG] apply.
    EXPECT_EQ(form.text, "Default");
    EXPECT_EQ(translated, 1);

    // Setting the language translates again from the stored script, and the section name matches
    // in any letter case.
    ml->SetLanguage("eng");
    EXPECT_EQ(form.text, "English");
    EXPECT_EQ(button->text, "OK");
    EXPECT_EQ(translated, 2);

    ml->SetLanguage("DEU");
    EXPECT_EQ(form.text, "Deutsch");
    // Translating picks lines out of the script without using it up; all six, headers included,
    // are still there for the next switch.
    EXPECT_EQ(ml->Script().size(), 6);
    EXPECT_EQ(translated, 3);
}

TEST(TMultiLanguageTest, AConversionErrorStopsTheRemainingLines)
{
    Probe form("Form");
    int translated = 0;
    // Declared after the form, so it is destroyed first and leaves the parent's child list. In the
    // reverse order the form would try to delete an object on the stack.
    TMultiLanguage ml(&form);
    ml.SetOnTranslate([&](TMultiLanguage*) { ++translated; });
    // The lines are applied in order and nothing is rolled back. Caption is set, Mode throws, and
    // Title is never reached.
    EXPECT_THROW(ml.SetScript({"Caption=first", "Mode=NoSuchMode", "Title=after"}), EConvertError);
    EXPECT_EQ(form.text, "first");
    EXPECT_TRUE(form.title.isEmpty());
    // The callback reports a finished translation, so it does not run when a line throws.
    EXPECT_EQ(translated, 0);
}

} // namespace

#include "MultiLanguageTests.moc"

/*
 * Turns a language script into property changes on a tree of QObjects. Setting the script or the
 * language runs Translate, which extracts the wanted section, splits its lines into path and
 * value, follows each path through child components and object-valued properties, and writes the
 * value to the last name. The writing itself happens in SetQtPropertyText and SetFontPropertyText,
 * which come back to StrToIntValue for numbers and named constants. A conversion exception thrown
 * there is not caught here, so lines already applied stay applied and the OnTranslate handler does
 * not run.
 */
#include "common/MultiLanguage.h"

#include "common/MultiLanguageProperties.h"
#include "common/VclColors.h"

#include <QList>

#include <array>
#include <limits>

TMultiLanguage::TMultiLanguage(QObject* owner, TNotifyEvent onCreate)
    : QObject(owner), m_onCreate(std::move(onCreate))
{
    if (m_onCreate)
        m_onCreate(this);
}

TMultiLanguage::~TMultiLanguage() = default;

void TMultiLanguage::SetScript(const QStringList& script)
{
    m_script = script;
    // Uses whatever language is stored at this moment; while that is still empty, the lines before
    // the first header are applied.
    Translate();
}

void TMultiLanguage::SetLanguage(const QString& language)
{
    m_language = language;
    // Extracts again from the full script, so languages can be switched repeatedly. Properties the
    // new section does not mention keep the values they had.
    Translate();
}

void TMultiLanguage::Translate()
{
    ExtractSection(m_script, m_lines, m_language);
    // Without a parent nothing is applied, but the handler below still fires.
    ApplySection(parent(), m_lines);
    if (m_onTranslate)
        m_onTranslate(this);
}

QString TrimControls(const QString& s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s.at(begin).unicode() <= 32)
        ++begin;
    // Stopping at begin lets a text of nothing but blanks end as an empty string.
    while (end > begin && s.at(end - 1).unicode() <= 32)
        --end;
    return s.mid(begin, end - begin);
}

TScriptAssignment ParseScriptLine(const QString& line)
{
    // Only the first "=" splits the line, so "A.Hint=x=1" gives the path "A.Hint" and the value
    // "x=1".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {};
    TScriptAssignment a;
    a.Path = TrimControls(line.left(eq));
    a.Value = TrimControls(line.mid(eq + 1));
    const QLatin1Char quote('\'');
    // Quotes come off after trimming, so a quoted value keeps its outer blanks. The size test
    // stops a lone quote from counting as both the opening and the closing one.
    if (a.Value.size() > 1 && a.Value.startsWith(quote) && a.Value.endsWith(quote))
        a.Value = a.Value.mid(1, a.Value.size() - 2);
    a.Value.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return a;
}

void ExtractSection(const QStringList& script, QStringList& lines, const QString& section)
{
    lines.clear();
    const QString wanted = section.toLower();
    QString current;
    for (const QString& raw : script) {
        const QString line = TrimControls(raw);
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // In "[DE]" the bracket closes at index 3, so two characters are taken from index 1;
            // text after the bracket is ignored. A header that is never closed switches to the
            // section with the empty name.
            current = close < 0 ? QString() : line.mid(1, close - 1).toLower();
            continue;
        }
        if (line.startsWith(QLatin1Char(';')))
            continue;
        // A section that occurs more than once contributes the lines of each occurrence, in script
        // order.
        if (current == wanted)
            lines << line;
    }
}

void ApplySection(QObject* root, const QStringList& lines)
{
    if (!root)
        return;
    for (const QString& line : lines) {
        const TScriptAssignment a = ParseScriptLine(line);
        // A line without "=" arrives with an empty path, which SetQtPropertyText ignores.
        SetPropertyPath(root, a.Path, a.Value);
    }
}

QObject* FindOwnedComponent(const QObject* owner, const QString& name)
{
    if (!owner || name.isEmpty())
        return nullptr;
    // Level by level, so a component near the window wins over a namesake deep inside.
    QList<QObject*> level = owner->children();
    while (!level.isEmpty()) {
        QList<QObject*> next;
        for (QObject* child : level) {
            if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return child;
            next += child->children();
        }
        level = std::move(next);
    }
    return nullptr;
}

// Consumes path from the left: for "Panel1.Button1.Font.Size" the first loop resolves the two
// components, the second recognises Font, and "Size" is left for SetFontPropertyText.
void SetPropertyPath(QObject* root, QString path, const QString& value)
{
    QObject* current = root;
    const QLatin1Char dot('.');
    // Components inside components.
    for (qsizetype pos; (pos = path.indexOf(dot)) >= 0;) {
        QObject* found = FindOwnedComponent(current, path.left(pos));
        // The unresolved part stays in path, so the next loop can try it as a property of the
        // component reached so far.
        if (!found)
            break;
        current = found;
        path.remove(0, pos + 1);
    }
    // Properties that hold objects; a font is the last object a path can reach.
    bool inFont = false;
    for (qsizetype pos; !inFont && (pos = path.indexOf(dot)) >= 0;) {
        const QString part = path.left(pos);
        if (IsFontProperty(current, part)) {
            inFont = true;
        } else {
            QObject* held = ObjectProperty(current, part);
            // The rest keeps its dot and is passed on as a name that no declared property can
            // have, so the line has no effect.
            if (!held)
                break;
            current = held;
        }
        path.remove(0, pos + 1);
    }
    if (inFont)
        SetFontPropertyText(current, path, value);
    else
        SetPropertyText(current, path, value);
}

void SetPropertyText(QObject* instance, const QString& propName, const QString& value)
{
    SetQtPropertyText(instance, propName, value);
}

namespace {

struct IntIdent {
    const char* name;
    int32_t value;
};

constexpr std::array kCursorIdents{
    IntIdent{"crDefault", 0},      IntIdent{"crNone", -1},       IntIdent{"crArrow", -2},
    IntIdent{"crCross", -3},       IntIdent{"crIBeam", -4},      IntIdent{"crSizeNESW", -6},
    IntIdent{"crSizeNS", -7},      IntIdent{"crSizeNWSE", -8},   IntIdent{"crSizeWE", -9},
    IntIdent{"crUpArrow", -10},    IntIdent{"crHourGlass", -11}, IntIdent{"crDrag", -12},
    IntIdent{"crNoDrop", -13},     IntIdent{"crHSplit", -14},    IntIdent{"crVSplit", -15},
    IntIdent{"crMultiDrag", -16},  IntIdent{"crSQLWait", -17},   IntIdent{"crNo", -18},
    IntIdent{"crAppStart", -19},   IntIdent{"crHelp", -20},      IntIdent{"crHandPoint", -21},
    IntIdent{"crSize", -22},       IntIdent{"crSizeAll", -22},
};

constexpr std::array kCharsetIdents{
    IntIdent{"ANSI_CHARSET", 0},          IntIdent{"DEFAULT_CHARSET", 1},
    IntIdent{"SYMBOL_CHARSET", 2},        IntIdent{"MAC_CHARSET", 77},
    IntIdent{"SHIFTJIS_CHARSET", 128},    IntIdent{"HANGEUL_CHARSET", 129},
    IntIdent{"JOHAB_CHARSET", 130},       IntIdent{"GB2312_CHARSET", 134},
    IntIdent{"CHINESEBIG5_CHARSET", 136}, IntIdent{"GREEK_CHARSET", 161},
    IntIdent{"TURKISH_CHARSET", 162},     IntIdent{"VIETNAMESE_CHARSET", 163},
    IntIdent{"HEBREW_CHARSET", 177},      IntIdent{"ARABIC_CHARSET", 178},
    IntIdent{"BALTIC_CHARSET", 186},      IntIdent{"RUSSIAN_CHARSET", 204},
    IntIdent{"THAI_CHARSET", 222},        IntIdent{"EASTEUROPE_CHARSET", 238},
    IntIdent{"OEM_CHARSET", 255},
};

// Writes n only on a match, so StrToIntValue can try one table after another.
template <typename Table>
bool LookUpIdent(const Table& table, const QString& text, int32_t& n)
{
    for (const IntIdent& e : table) {
        if (text.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0) {
            n = e.value;
            return true;
        }
    }
    return false;
}

// A signed decimal number in 32 bits, or "$" and up to 32 bits of hex digits (which wrap to
// negative numbers above $7FFFFFFF, as colour and flag numbers are written).
bool ParseIntNumber(const QString& text, int32_t& n)
{
    if (text.startsWith(QLatin1Char('$'))) {
        if (text.size() < 2)
            return false;
        uint64_t v = 0;
        for (qsizetype i = 1; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            int digit = -1;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            if (digit < 0)
                return false;
            v = v * 16 + static_cast<uint64_t>(digit);
            // Testing after each digit keeps v small enough that the next multiplication cannot
            // overflow 64 bits, however long the text is.
            if (v > 0xFFFFFFFFull)
                return false;
        }
        n = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Rejects empty text and a sign with no digits.
    if (i >= text.size())
        return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
        // Lets 2147483648 through, one more than the largest int32_t, because "-2147483648" is
        // valid; the test after the sign is applied rejects it without the minus.
        if (v > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int32_t>::max())
        return false;
    n = static_cast<int32_t>(v);
    return true;
}

} // namespace

bool StrToIntValue(const QString& text, int32_t& n)
{
    if (ParseIntNumber(text, n))
        return true;
    if (LookUpIdent(kCursorIdents, text, n))
        return true;
    if (const std::optional<int32_t> color = VclColorIdentToInt(text)) {
        n = *color;
        return true;
    }
    if (LookUpIdent(kCharsetIdents, text, n))
        return true;
    // Swaps the prefix and reuses the hex branch: "#10" becomes "$10" and gives 16.
    if (text.startsWith(QLatin1Char('#')))
        return ParseIntNumber(QLatin1Char('$') + text.mid(1), n);
    return false;
}

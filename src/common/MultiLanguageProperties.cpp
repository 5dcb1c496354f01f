/*
 * Maps form-layout property names and text values onto Qt properties through the meta-object
 * system. SetQtPropertyText treats names such as Caption, Hint, Items and Color specially and
 * hands the rest to WriteConverted, which picks the conversion from the property's type.
 * IsFontProperty and ObjectProperty tell the path walker in SetPropertyPath how to go on, and
 * SetFontPropertyText changes one attribute of a font. A name without a matching property is
 * ignored, and so is text that gives no number for an integer or colour, while a malformed
 * boolean, enumeration, set or float throws EConvertError.
 */
#include "common/MultiLanguageProperties.h"

#include "common/MultiLanguage.h"
#include "common/VclColors.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QMetaEnum>
#include <QMetaObject>
#include <QMetaProperty>
#include <QPalette>
#include <QPoint>
#include <QSize>

#include <initializer_list>
#include <optional>

namespace {

bool Is(const QString& name, const char* vclName)
{
    return name.compare(QLatin1String(vclName), Qt::CaseInsensitive) == 0;
}

// The most derived property called name (letter case ignored).
std::optional<QMetaProperty> FindProperty(const QObject* obj, const QString& name, bool writable)
{
    if (!obj || name.isEmpty())
        return std::nullopt;
    const QMetaObject* mo = obj->metaObject();
    // Inherited properties have the lower indices, so counting down meets a redeclared property
    // before the one it hides.
    for (int i = mo->propertyCount() - 1; i >= 0; --i) {
        const QMetaProperty p = mo->property(i);
        if ((writable ? p.isWritable() : p.isReadable()) &&
            name.compare(QLatin1String(p.name()), Qt::CaseInsensitive) == 0)
            return p;
    }
    return std::nullopt;
}

// The order of names is a priority: the first writable one wins, which lets one list serve widget
// classes that call the same thing differently.
std::optional<QMetaProperty> FirstProperty(const QObject* obj, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        if (auto p = FindProperty(obj, QLatin1String(n), true))
            return p;
    }
    return std::nullopt;
}

// Being noreturn, it lets the parsers below end with this call instead of a return value.
[[noreturn]] void RaiseConvert(const QString& what, const QString& value)
{
    throw EConvertError(QStringLiteral("Invalid property value for %1: '%2'").arg(what, value));
}

bool ParseBool(const QString& value, const QString& what)
{
    if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    RaiseConvert(what, value);
}

double ParseFloat(const QString& value, const QString& what)
{
    bool ok = false;
    // The C locale goes first, so "1.5" means the same whatever the user's settings are.
    double d = QLocale::c().toDouble(value, &ok);
    if (!ok)
        d = QLocale().toDouble(value, &ok); // the user's decimal separator, as the layouts knew it
    if (!ok)
        RaiseConvert(what, value);
    return d;
}

int ParseEnum(const QMetaEnum& e, const QString& value, const QString& what)
{
    // Flags are read as a set: "AlignLeft|AlignTop" becomes "AlignLeft,AlignTop", and the
    // positions ParseSetElements returns index the same key list, so their values can be combined.
    // An empty set gives 0 and clears every flag.
    if (e.isFlag()) {
        QStringList keys;
        for (int i = 0; i < e.keyCount(); ++i)
            keys << QLatin1String(e.key(i));
        QString text = value;
        if (!text.startsWith(QLatin1Char('[')) && text.contains(QLatin1Char('|')))
            text.replace(QLatin1Char('|'), QLatin1Char(','));
        int bits = 0;
        for (int index : ParseSetElements(text, keys))
            bits |= e.value(index);
        return bits;
    }
    // Only key names are accepted here; a number as text throws.
    for (int i = 0; i < e.keyCount(); ++i) {
        if (value.compare(QLatin1String(e.key(i)), Qt::CaseInsensitive) == 0)
            return e.value(i);
    }
    RaiseConvert(what, value);
}

// The palette role a background colour paints: the field of an input, else the window.
QPalette::ColorRole BackgroundRole(const QObject* obj)
{
    for (const char* cls : {"QLineEdit", "QTextEdit", "QPlainTextEdit", "QAbstractItemView",
                            "QAbstractSpinBox", "QComboBox"}) {
        // Compares class names along the inheritance chain, so subclasses match and no widget
        // header is needed.
        if (obj->inherits(cls))
            return QPalette::Base;
    }
    return QPalette::Window;
}

void SetPaletteColor(QObject* obj, int32_t vclColor, std::initializer_list<QPalette::ColorRole> roles,
                     bool fillBackground)
{
    const auto palProp = FindProperty(obj, QStringLiteral("palette"), true);
    if (!palProp)
        return;
    const std::optional<QColor> color =
        VclColorToQColor(vclColor, QGuiApplication::palette(), *roles.begin());
    if (!color)
        return;
    // Starts from the object's present palette so that its other roles survive. Without a group
    // argument, setColor covers the active, inactive and disabled states alike.
    QPalette pal = palProp->read(obj).value<QPalette>();
    for (QPalette::ColorRole role : roles)
        pal.setColor(role, *color);
    palProp->write(obj, QVariant::fromValue(pal));
    // An ordinary child widget does not paint its Window colour unless autoFillBackground is on;
    // input fields paint Base themselves.
    if (fillBackground) {
        if (auto fill = FindProperty(obj, QStringLiteral("autoFillBackground"), true))
            fill->write(obj, true);
    }
}

// Writes text converted to the property's type, as the form-layout reader would.
void WriteConverted(QObject* obj, const QMetaProperty& p, const QString& value)
{
    const QString what = QLatin1String(p.name());
    // Must come before the switch, which has no case for enumeration types and would drop the
    // value in its default branch.
    if (p.isEnumType()) {
        p.write(obj, ParseEnum(p.enumerator(), value, what));
        return;
    }
    switch (p.metaType().id()) {
    case QMetaType::Bool:
        p.write(obj, ParseBool(value, what));
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        int32_t n = 0;
        // Text that is neither a number nor a known constant leaves the property as it was,
        // without an exception.
        if (StrToIntValue(value, n))
            p.write(obj, n);
        return;
    }
    case QMetaType::QColor: {
        int32_t n = 0;
        if (!StrToIntValue(value, n))
            return;
        if (auto c = VclColorToQColor(n, QGuiApplication::palette(), QPalette::Window))
            p.write(obj, *c);
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        p.write(obj, ParseFloat(value, what));
        return;
    case QMetaType::QChar:
        // An empty value throws too, since exactly one character is required.
        if (value.size() != 1)
            RaiseConvert(what, value);
        p.write(obj, value.at(0));
        return;
    case QMetaType::QString:
        p.write(obj, value);
        return;
    case QMetaType::QStringList:
        p.write(obj, SplitTextLines(value));
        return;
    default:
        return; // objects other than string lists, and types no layout property has
    }
}

void WriteFirstOf(QObject* obj, std::initializer_list<const char*> names, const QString& value)
{
    if (auto p = FirstProperty(obj, names))
        WriteConverted(obj, *p, value);
}

void SetHint(QObject* obj, const QString& value)
{
    // "short|long": the tool tip shows the short part, the status line the long one.
    const qsizetype bar = value.indexOf(QLatin1Char('|'));
    // "Save|Saves the file" gives "Save" and "Saves the file"; without a bar both parts are the
    // whole text.
    const QString shortHint = bar < 0 ? value : value.left(bar);
    const QString longHint = bar < 0 ? value : value.mid(bar + 1);
    WriteFirstOf(obj, {"toolTip"}, shortHint);
    // For objects other than actions the long part is dropped.
    if (obj->inherits("QAction"))
        WriteFirstOf(obj, {"statusTip"}, longHint);
}

// A list box's or combo box's items: the rows of the item model the widget made for itself.
void SetItems(QObject* obj, const QString& value)
{
    // An object that declares its own writable Items property is served through it, and its model
    // is left alone.
    if (auto p = FindProperty(obj, QStringLiteral("Items"), true)) {
        WriteConverted(obj, *p, value);
        return;
    }
    QAbstractItemModel* model = nullptr;
    // Looks at direct children only, so a model that belongs to another object is not emptied.
    for (QObject* child : obj->children()) {
        if ((model = qobject_cast<QAbstractItemModel*>(child)))
            break;
    }
    if (!model)
        return;
    const QStringList lines = SplitTextLines(value);
    int column = 0;
    // Fills the column the widget displays; without such a property, column 0 is used.
    if (auto p = FindProperty(obj, QStringLiteral("modelColumn"), false))
        column = p->read(obj).toInt();
    // Keep the chosen row across a change of language where the new list still has it.
    const auto current = FirstProperty(obj, {"currentIndex", "currentRow"});
    // Has to be read before the rows are removed, because emptying the model changes the current
    // row.
    const int currentRow = current ? current->read(obj).toInt() : -1;

    model->removeRows(0, model->rowCount());
    if (!lines.isEmpty() && model->insertRows(0, static_cast<int>(lines.size()))) {
        for (int i = 0; i < lines.size(); ++i)
            model->setData(model->index(i, column), lines.at(i), Qt::EditRole);
    }
    // With row 2 chosen, three new lines restore it, but two lines do not. A value of -1, no
    // choice, is not written back.
    if (current && currentRow >= 0 && currentRow < lines.size())
        current->write(obj, currentRow);
}

void SetLines(QObject* obj, const QString& value)
{
    if (auto p = FindProperty(obj, QStringLiteral("plainText"), true)) {
        // Splitting and joining turns every kind of line break into "\n" and drops a final one:
        // "a\r\nb\r\n" becomes "a\nb".
        p->write(obj, SplitTextLines(value).join(QLatin1Char('\n')));
        return;
    }
    WriteFirstOf(obj, {"Lines"}, value);
}

// Left, Top, Width and Height: one part of the position or the size.
void SetGeometryPart(QObject* obj, const QString& vclName, const QString& value)
{
    int32_t n = 0;
    if (!StrToIntValue(value, n))
        return;
    const bool isPos = Is(vclName, "Left") || Is(vclName, "Top");
    const auto p = FindProperty(obj, QLatin1String(isPos ? "pos" : "size"), true);
    if (!p)
        return;
    if (isPos) {
        // Qt exposes the position as one value, so it is read, changed in one coordinate and
        // written back whole: Left=10 at (3,4) gives (10,4). The size is handled the same way.
        QPoint pt = p->read(obj).toPoint();
        (Is(vclName, "Left") ? pt.rx() : pt.ry()) = n;
        p->write(obj, pt);
    } else {
        QSize sz = p->read(obj).toSize();
        (Is(vclName, "Width") ? sz.rwidth() : sz.rheight()) = n;
        p->write(obj, sz);
    }
}

} // namespace

void SetQtPropertyText(QObject* obj, const QString& vclName, const QString& value)
{
    if (!obj || vclName.isEmpty())
        return;
    if (Is(vclName, "Caption")) {
        // windowTitle must stay last: every QWidget has it, so placed earlier it would take the
        // text meant for a button's text or a group box's title.
        WriteFirstOf(obj, {"text", "title", "windowTitle"}, value);
    } else if (Is(vclName, "Hint")) {
        SetHint(obj, value);
    } else if (Is(vclName, "Text")) {
        WriteFirstOf(obj, {"text", "plainText", "currentText"}, value);
    } else if (Is(vclName, "Items")) {
        SetItems(obj, value);
    } else if (Is(vclName, "Lines")) {
        SetLines(obj, value);
    } else if (Is(vclName, "Color")) {
        int32_t n = 0;
        if (StrToIntValue(value, n)) {
            const QPalette::ColorRole role = BackgroundRole(obj);
            // Background filling is requested only for the Window role.
            SetPaletteColor(obj, n, {role}, role == QPalette::Window);
        }
    } else if (Is(vclName, "Left") || Is(vclName, "Top") || Is(vclName, "Width") ||
               Is(vclName, "Height")) {
        SetGeometryPart(obj, vclName, value);
    } else if (auto p = FindProperty(obj, vclName, true)) {
        // Any other name is taken as the Qt property name itself, so "Enabled=False" reaches
        // enabled and is converted as a boolean.
        WriteConverted(obj, *p, value);
    }
}

bool IsFontProperty(const QObject* obj, const QString& part)
{
    if (!Is(part, "Font"))
        return false;
    const auto p = FindProperty(obj, part, true);
    // The type is checked as well as the name, so a property called font that holds something else
    // is left for ObjectProperty to try.
    return p && p->metaType().id() == QMetaType::QFont;
}

void SetFontPropertyText(QObject* obj, const QString& vclName, const QString& value)
{
    const auto p = FindProperty(obj, QStringLiteral("font"), true);
    if (!p || p->metaType().id() != QMetaType::QFont)
        return;
    // Works on a copy that is written back at the end, so each early return below leaves the
    // object's font untouched.
    QFont font = p->read(obj).value<QFont>();
    int32_t n = 0;
    if (Is(vclName, "Style")) {
        // The positions in this list are the numbers tested below: "[fsBold,fsUnderline]" yields 0
        // and 2, which sets bold and underline and switches the other two off. "[]" clears all
        // four.
        const QList<int> styles = ParseSetElements(
            value, {QStringLiteral("fsBold"), QStringLiteral("fsItalic"),
                    QStringLiteral("fsUnderline"), QStringLiteral("fsStrikeOut")});
        font.setBold(styles.contains(0));
        font.setItalic(styles.contains(1));
        font.setUnderline(styles.contains(2));
        font.setStrikeOut(styles.contains(3));
    } else if (Is(vclName, "Name")) {
        font.setFamily(value);
    } else if (Is(vclName, "Size")) {
        // QFont requires a point size above zero, so other values are ignored.
        if (!StrToIntValue(value, n) || n <= 0)
            return;
        font.setPointSize(n);
    } else if (Is(vclName, "Height")) {
        // A negative height is the character height in pixels, a positive one the cell height.
        if (!StrToIntValue(value, n) || n == 0)
            return;
        // Either sign ends as a positive pixel size: -13 and 13 both give 13.
        font.setPixelSize(n < 0 ? -n : n);
    } else if (Is(vclName, "Color")) {
        // A QFont carries no colour, so the text roles of the palette are set instead and the font
        // needs no write.
        if (StrToIntValue(value, n))
            SetPaletteColor(obj, n, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, false);
        return;
    } else {
        return; // Charset and Pitch have no counterpart in a QFont; unknown names do nothing
    }
    p->write(obj, font);
}

QObject* ObjectProperty(const QObject* obj, const QString& name)
{
    const auto p = FindProperty(obj, name, false);
    // Only properties typed as a pointer to a QObject class qualify. The result can also be null
    // when the property holds no object; SetPropertyPath stops in both cases.
    if (!p || !(p->metaType().flags() & QMetaType::PointerToQObject))
        return nullptr;
    return p->read(obj).value<QObject*>();
}

QStringList SplitTextLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        // Skips the second half of a "\r\n" pair, which would otherwise count as a further, empty
        // line.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // A final line break adds no empty line: "a\n" gives one line, "a\n\n" gives "a" and an empty
    // one. Empty text gives an empty list.
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

// Returns the positions of the named elements within identifiers, in the order of the text and
// with repeats kept; the callers only combine or look up the positions, so neither matters to
// them.
QList<int> ParseSetElements(const QString& text, const QStringList& identifiers)
{
    QString inner = text.trimmed();
    const bool open = inner.startsWith(QLatin1Char('['));
    const bool close = inner.endsWith(QLatin1Char(']'));
    // Brackets are optional but must come as a pair: "a,b" and "[a,b]" are equal, "[a,b" throws.
    if (open != close || (open && inner.size() < 2))
        RaiseConvert(QStringLiteral("set"), text);
    if (open)
        inner = inner.mid(1, inner.size() - 2).trimmed();
    QList<int> result;
    // Needed before the split, which would turn an empty set into one empty element and so into an
    // exception.
    if (inner.isEmpty())
        return result;
    for (const QString& part : inner.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        qsizetype index = -1;
        // An empty name is never looked up and keeps index at -1, so a doubled or trailing comma
        // throws just like an unknown identifier.
        for (qsizetype i = 0; i < identifiers.size() && !name.isEmpty(); ++i) {
            if (name.compare(identifiers.at(i), Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
        }
        if (index < 0)
            RaiseConvert(QStringLiteral("set"), text);
        result << static_cast<int>(index);
    }
    return result;
}

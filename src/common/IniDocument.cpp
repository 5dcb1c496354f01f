#include "common/IniDocument.h"

#include "common/Typen.h"

#include <QStringDecoder>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five unassigned codes map to the
// C1 controls of the same number, as the platform's converters do.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each byte gives exactly one character, so this cannot fail. Byte 0x80 takes table entry 0,
// U+20AC; byte 0xE4 lies outside the table and becomes U+00E4.
QString DecodeWindows1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(b >= 0x80 && b <= 0x9F ? QChar(kCp1252High[b - 0x80]) : QChar(b));
    }
    return out;
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString TrimBlanks(QStringView s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && IsBlank(s[from]))
        ++from;
    while (to > from && IsBlank(s[to - 1]))
        --to;
    return s.mid(from, to - from).toString();
}

bool SameName(const QString& a, const QString& b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// The section name of a header line, or nothing.
std::optional<QString> HeaderName(const QString& line)
{
    const QString t = TrimBlanks(line);
    if (!t.startsWith(u'['))
        return std::nullopt;
    // The first "]" closes the name and the rest of the line is ignored: "[a] x" gives "a". "[]"
    // is a header with an empty name and still ends the section before it.
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    return TrimBlanks(QStringView(t).mid(1, close - 1));
}

bool IsComment(const QString& line)
{
    const QString t = TrimBlanks(line);
    return t.startsWith(u';') || t.startsWith(u'#');
}

// Key and value of a key line, or nothing.
std::optional<std::pair<QString, QString>> KeyLine(const QString& line)
{
    // Headers are ruled out before the search for "=", so "[a=b]" starts a section and is no key
    // line.
    if (IsComment(line) || HeaderName(line))
        return std::nullopt;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    QString key = TrimBlanks(QStringView(line).left(eq));
    if (key.isEmpty())
        return std::nullopt;
    return std::pair{std::move(key), TrimBlanks(QStringView(line).mid(eq + 1))};
}

bool HasLineBreak(const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); }

void CheckSectionName(const QString& section)
{
    // A "]" would end the name early: "a]b" would be written as "[a]b]" and read back as "a".
    if (TrimBlanks(section).isEmpty() || HasLineBreak(section) || section.contains(u']'))
        throw EFehler(QStringLiteral("Invalid settings section name: \"%1\"").arg(section));
}

void CheckKey(const QString& key)
{
    // A leading ";" or "#" would make the new line a comment; a leading "[" would make it a header
    // if the value held a "]".
    const QString t = TrimBlanks(key);
    if (t.isEmpty() || HasLineBreak(key) || key.contains(u'=') || t.startsWith(u'[') ||
        t.startsWith(u';') || t.startsWith(u'#'))
        throw EFehler(QStringLiteral("Invalid settings key: \"%1\"").arg(key));
}

bool IsQuoted(QStringView s) { return s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"'); }

// A value that the plain line would not give back (a line break, blanks at either end, which
// reading trims, or enclosing quotes, which could pass for this form) is written in quotes, with
// \\, \", \n and \r inside; every other value stands as it is, as older versions wrote it.
QString StoredForm(const QString& value)
{
    if (!HasLineBreak(value) && TrimBlanks(value) == value && !IsQuoted(value))
        return value;
    QString out;
    out.reserve(value.size() + 2);
    out += u'"';
    for (const QChar c : value) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    out += u'"';
    return out;
}

// The value of a stored form. A quoted text counts as quoted only when its inside is written
// as StoredForm writes it; anything else, such as "C:\x.krt" typed by hand, is taken as it stands.
QString ValueOf(const QString& stored)
{
    if (!IsQuoted(stored))
        return stored;
    QString out;
    out.reserve(stored.size());
    const qsizetype end = stored.size() - 1;
    for (qsizetype i = 1; i < end; ++i) {
        QChar c = stored[i];
        if (c == u'"')
            return stored;
        if (c == u'\\') {
            if (++i == end)
                return stored;
            switch (stored[i].unicode()) {
            case u'\\': c = u'\\'; break;
            case u'"': c = u'"'; break;
            case u'n': c = u'\n'; break;
            case u'r': c = u'\r'; break;
            default: return stored;
            }
        }
        out += c;
    }
    // A quoted form of a value that needs no quotes is no form of ours.
    return StoredForm(out) == stored ? out : stored;
}

QString MakeKeyLine(const QString& key, const QString& value)
{
    return TrimBlanks(key) + u'=' + StoredForm(value);
}

} // namespace

IniDocument IniDocument::FromText(const QString& text)
{
    IniDocument doc;
    // "a\r\nb\n" splits into "a\r", "b" and ""; the CR is cut and the empty last piece dropped,
    // which leaves two lines. Empty text leaves none.
    doc.m_lines = text.split(u'\n');
    for (QString& line : doc.m_lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // A final line break ends the last line; it does not start another one.
    if (!doc.m_lines.isEmpty() && doc.m_lines.last().isEmpty())
        doc.m_lines.removeLast();
    return doc;
}

IniDocument IniDocument::FromBytes(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // One invalid sequence is enough to decode the whole file as Windows-1252; the encodings are
    // never mixed.
    if (utf8.hasError())
        text = DecodeWindows1252(bytes);
    return FromText(text);
}

// Text that came in as CR LF or Windows-1252 leaves as LF and UTF-8, so a write converts the
// unedited lines too.
QByteArray IniDocument::ToBytes() const
{
    QByteArray out;
    for (const QString& line : m_lines) {
        out += line.toUtf8();
        out += '\n';
    }
    return out;
}

int IniDocument::EndOfSection(int header) const
{
    int i = header + 1;
    while (i < m_lines.size() && !HeaderName(m_lines[i]))
        ++i;
    return i;
}

std::optional<IniDocument::Range> IniDocument::FindSection(const QString& section) const
{
    const QString wanted = TrimBlanks(section);
    for (int i = 0; i < m_lines.size(); ++i) {
        const auto name = HeaderName(m_lines[i]);
        if (name && SameName(*name, wanted))
            return Range{i, EndOfSection(i)};
    }
    return std::nullopt;
}

int IniDocument::FindKey(const Range& range, const QString& key) const
{
    const QString wanted = TrimBlanks(key);
    for (int i = range.header + 1; i < range.end; ++i) {
        const auto kv = KeyLine(m_lines[i]);
        if (kv && SameName(kv->first, wanted))
            return i;
    }
    return -1;
}

std::optional<QString> IniDocument::Value(const QString& section, const QString& key) const
{
    const auto range = FindSection(section);
    if (!range)
        return std::nullopt;
    const int line = FindKey(*range, key);
    if (line < 0)
        return std::nullopt;
    return ValueOf(KeyLine(m_lines[line])->second);
}

QStringList IniDocument::Keys(const QString& section) const
{
    QStringList keys;
    if (const auto range = FindSection(section)) {
        for (int i = range->header + 1; i < range->end; ++i) {
            if (const auto kv = KeyLine(m_lines[i]))
                keys.append(kv->first);
        }
    }
    return keys;
}

QStringList IniDocument::Values(const QString& section) const
{
    QStringList values;
    if (const auto range = FindSection(section)) {
        for (int i = range->header + 1; i < range->end; ++i) {
            if (const auto kv = KeyLine(m_lines[i]))
                values.append(ValueOf(kv->second));
        }
    }
    return values;
}

bool IniDocument::HasSection(const QString& section) const
{
    return FindSection(section).has_value();
}

int IniDocument::InsertPoint(const QStringList& lines, const Range& range)
{
    // After the last non-blank line of the section, so blank lines that separate it from
    // the next section stay where they are.
    int at = range.end;
    // With the header at 0, "a=1" at 1, a blank line at 2 and the next header at 3, this steps
    // from 3 back to 2. The bound keeps the result behind the header.
    while (at > range.header + 1 && TrimBlanks(lines[at - 1]).isEmpty())
        --at;
    return at;
}

int IniDocument::AppendSection(const QString& section)
{
    if (!m_lines.isEmpty() && !TrimBlanks(m_lines.last()).isEmpty())
        m_lines.append(QString());
    m_lines.append(u'[' + TrimBlanks(section) + u']');
    return static_cast<int>(m_lines.size()) - 1;
}

void IniDocument::SetValue(const QString& section, const QString& key, const QString& value)
{
    CheckSectionName(section);
    CheckKey(key);
    auto range = FindSection(section);
    if (!range) {
        const int header = AppendSection(section);
        range = Range{header, header + 1};
    }
    const int line = FindKey(*range, key);
    if (line >= 0)
        m_lines[line] = MakeKeyLine(key, value);
    else
        m_lines.insert(InsertPoint(m_lines, *range), MakeKeyLine(key, value));
}

void IniDocument::RemoveKey(const QString& section, const QString& key)
{
    const auto range = FindSection(section);
    if (!range)
        return;
    const QString wanted = TrimBlanks(key);
    // Going backwards keeps the indexes still to be visited valid. Duplicates are removed as well,
    // since a remaining one would otherwise become the value that is read.
    for (int i = range->end - 1; i > range->header; --i) {
        const auto kv = KeyLine(m_lines[i]);
        if (kv && SameName(kv->first, wanted))
            m_lines.removeAt(i);
    }
}

void IniDocument::RemoveSection(const QString& section)
{
    // Each removal shifts lines, so the section is looked up afresh. Comments inside it go too.
    while (const auto range = FindSection(section))
        m_lines.remove(range->header, range->end - range->header);
}

void IniDocument::ReplaceSection(const QString& section, const TIniEntries& entries)
{
    CheckSectionName(section);
    for (const auto& entry : entries)
        CheckKey(entry.first);
    QStringList body;
    for (const auto& [key, value] : entries)
        body.append(MakeKeyLine(key, value));

    auto range = FindSection(section);
    if (!range) {
        const int header = AppendSection(section);
        range = Range{header, header + 1};
    }
    // Later sections of the same name would only confuse readers: drop them.
    const int header = range->header;
    for (int i = static_cast<int>(m_lines.size()) - 1; i > header; --i) {
        const auto name = HeaderName(m_lines[i]);
        if (name && SameName(*name, TrimBlanks(section)))
            m_lines.remove(i, EndOfSection(i) - i);
    }
    const Range own{header, EndOfSection(header)};
    const int keep = InsertPoint(m_lines, own); // trailing blank lines stay
    m_lines.remove(header + 1, keep - header - 1);
    for (int i = 0; i < body.size(); ++i)
        m_lines.insert(header + 1 + i, body[i]);
}

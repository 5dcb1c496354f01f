#include "support/DesktopEntry.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

QString DesktopStringValue(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// For example a$b is quoted as "a\$b" and leaves the string escapes as "a\\$b".
QString DesktopExecArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        // A single percent sign would start a field code in an Exec line, so 50% is written as
        // 50%%.
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    // The string escapes apply before the quoting rule when the file is read, so a quoted
    // backslash ends up as four.
    return DesktopStringValue(quoted);
}

QString DesktopExecLine(const QString& program, const QStringList& arguments)
{
    QStringList parts{DesktopExecArgument(program)};
    for (const QString& argument : arguments)
        parts << DesktopExecArgument(argument);
    return parts.join(u' ');
}

QString DesktopEntryText(const TDesktopEntry& entry)
{
    // The values go into one arg() call, which fills all places in a single pass. Chained calls
    // would also replace a "%1" that happens to stand inside a name or path.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "Name=%1\n"
                          "Exec=%2\n"
                          "Icon=%3\n"
                          "Terminal=false\n"
                          "Categories=Office;\n"
                          "%4=%5\n")
        .arg(DesktopStringValue(entry.Name), DesktopExecLine(entry.Program, entry.Arguments),
             DesktopStringValue(entry.Icon), QLatin1String(InstallDirKey), DesktopStringValue(entry.InstallDir));
}

bool WriteDesktopEntry(const QString& file, const TDesktopEntry& entry, QFileDevice::Permissions permissions)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The temporary file gets the mode, so the entry appears with it.
    if (!out.setPermissions(permissions) || out.write(DesktopEntryText(entry).toUtf8()) < 0)
        return false;
    return out.commit();
}

namespace {

// Blanks as the key-file reader of the desktops skips them before a line and after a name.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

QByteArray TrimmedEnd(QByteArray text)
{
    while (!text.isEmpty() && IsBlank(text.back()))
        text.chop(1);
    return text;
}

} // namespace

bool DesktopEntryHasOurKey(const QByteArray& text)
{
    // Read as the desktops read the file: a file they refuse (a line that is no comment, group
    // or key, a key before any group, a broken group name) is nobody's entry, and only a key
    // of the group [Desktop Entry] counts.
    bool inGroup = false, anyGroup = false, found = false;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        qsizetype at = 0;
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        line.remove(0, at);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            const QByteArray name = line.mid(1, close - 1);
            if (close < 0 || !TrimmedEnd(line.mid(close + 1)).isEmpty() || name.isEmpty() ||
                std::any_of(name.cbegin(), name.cend(), [](char c) { return uchar(c) < 0x20 || c == '[' || c == 0x7F; }))
                return false;
            anyGroup = true;
            inGroup = name == "Desktop Entry";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0 || !anyGroup)
            return false;
        if (inGroup && TrimmedEnd(line.left(equals)) == InstallDirKey)
            found = true;
    }
    return found;
}

bool IsOurDesktopEntry(const QString& file)
{
    QFile in(file);
    // Our entries are a few hundred bytes; anything far larger is not one.
    constexpr qint64 limit = 1024 * 1024;
    if (!in.open(QIODevice::ReadOnly) || in.size() > limit)
        return false;
    return DesktopEntryHasOurKey(in.read(limit));
}

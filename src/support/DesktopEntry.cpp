/*
 * Turns a shortcut's data into the text of a freedesktop desktop entry, writes that file and
 * recognises such files again. Plain values get the file's string escapes only, while each part of
 * the Exec line is quoted first and escaped afterwards. WriteDesktopEntry saves the finished text
 * as UTF-8, and IsOurDesktopEntry later searches for the key that the text puts on its last line.
 */
#include "support/DesktopEntry.h"

#include <QFile>
#include <QSaveFile>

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

bool IsOurDesktopEntry(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // With the "=" included, a longer key that merely begins with the same text does not match.
    const QByteArray key = QByteArray(InstallDirKey) + '=';
    while (!in.atEnd()) {
        if (in.readLine(64 * 1024).startsWith(key))
            return true;
    }
    return false;
}

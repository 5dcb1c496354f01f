/*
 * Works out the session's folders from environment variables, the user-dirs.dirs file and fixed
 * fallbacks, and reads the program path and host name from the system. Callers go through
 * current(), which prefers an installed instance over the built-in one. The folder methods build
 * on each other through virtual calls, so overriding homeDir also moves the fallbacks of the
 * others. Nothing is cached, so a changed variable or file takes effect at the next call.
 */
#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <unistd.h>
#include <limits.h>

namespace kv {

namespace {
// Null means the built-in instance is used. Whoever installs one must reset this before destroying
// it, or current() would return a dangling reference.
Environment* g_installed = nullptr;

// An accepted value is cleaned, so "/home/u//a/../cfg" becomes "/home/u/cfg"; an empty or relative
// one such as "cfg" gives the fallback unchanged.
QString absoluteOr(const QString& value, const QString& fallback)
{
    // The XDG rules ignore relative values.
    return (!value.isEmpty() && QDir::isAbsolutePath(value)) ? QDir::cleanPath(value) : fallback;
}
} // namespace

Environment& Environment::current()
{
    static Environment system;
    return g_installed ? *g_installed : system;
}

void Environment::setCurrent(Environment* env) { g_installed = env; }

// qgetenv gives an empty array for an unset variable, so unset and set-but-empty look the same to
// callers.
QString Environment::variable(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

QString Environment::homeDir() const
{
    return absoluteOr(variable("HOME"), QDir::homePath());
}

QString Environment::configHome() const
{
    return absoluteOr(variable("XDG_CONFIG_HOME"), homeDir() + "/.config");
}

QString Environment::dataHome() const
{
    return absoluteOr(variable("XDG_DATA_HOME"), homeDir() + "/.local/share");
}

QString Environment::cacheHome() const
{
    return absoluteOr(variable("XDG_CACHE_HOME"), homeDir() + "/.cache");
}

// There is no fallback folder, so callers must be ready for an empty string, also when the
// variable holds a relative path.
QString Environment::runtimeDir() const { return absoluteOr(variable("XDG_RUNTIME_DIR"), QString()); }

QString Environment::userDir(const char* key, const QString& fallback) const
{
    // user-dirs.dirs holds lines such as XDG_DESKTOP_DIR="$HOME/Desktop".
    QFile file(configHome() + "/user-dirs.dirs");
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        // The "=" keeps a longer key with the same beginning from matching; comment lines fail the
        // test as well.
        const QString prefix = QString::fromLatin1(key) + "=";
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (!line.startsWith(prefix))
                continue;
            QString value = line.mid(prefix.size());
            // The length test matters for a lone quote, which both starts and ends with one.
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            // With home "/home/u", "$HOME/Desktop" becomes "/home/u/Desktop". A value still
            // relative after this is passed over and the search goes on to later lines.
            value.replace("$HOME", homeDir());
            if (QDir::isAbsolutePath(value))
                return QDir::cleanPath(value);
        }
    }
    return fallback;
}

QString Environment::desktopDir() const { return userDir("XDG_DESKTOP_DIR", homeDir() + "/Desktop"); }

QString Environment::documentsDir() const
{
    return userDir("XDG_DOCUMENTS_DIR", homeDir() + "/Documents");
}

QString Environment::templatesDir() const
{
    return userDir("XDG_TEMPLATES_DIR", homeDir() + "/Templates");
}

QString Environment::programPath() const
{
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    // Follows the kernel's link to the running binary; the result is empty if that file no longer
    // exists under its path.
    const QString target = exe.canonicalFilePath();
    return target.isEmpty() ? QString() : target;
}

QString Environment::hostName() const
{
    // The zeroed buffer is one byte longer than the size passed on, so the name ends in a NUL even
    // if it was cut off.
    char buf[HOST_NAME_MAX + 1] = {};
    if (gethostname(buf, sizeof buf - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(buf);
}

QString Environment::mountInfoPath() const { return QStringLiteral("/proc/self/mountinfo"); }

QString Environment::sysBlockPath() const { return QStringLiteral("/sys/block"); }

} // namespace kv

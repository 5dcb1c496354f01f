/*
 * Points HOME and the XDG variables at a fresh temporary folder and puts the former values back on
 * destruction, beside helpers that write and read whole files. The constructor saves each variable
 * before it sets it, and the destructor walks the saved map, so nested homes must end in reverse
 * order. The environment belongs to the whole process, so a path read while the home lives is
 * stale after it.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kvtest {

namespace {
const char* const kVars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_RUNTIME_DIR"};
}

ScopedHome::ScopedHome() : m_dir(std::make_unique<QTemporaryDir>())
{
    // The flag is needed because qgetenv gives an empty array both for an unset variable and for
    // an empty one.
    for (const char* v : kVars)
        m_saved[v] = {qEnvironmentVariableIsSet(v), qgetenv(v)};
    const QString base = m_dir->path();
    QDir().mkpath(base + "/.config");
    QDir().mkpath(base + "/.local/share");
    QDir().mkpath(base + "/.cache");
    QDir().mkpath(base + "/run");
    // XDG wants the runtime folder open to its owner alone, mode 0700.
    QFile::setPermissions(base + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", base.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (base + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (base + "/.local/share").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (base + "/.cache").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (base + "/run").toLocal8Bit());
}

ScopedHome::~ScopedHome()
{
    // Runs before m_dir is destroyed, so no variable is left naming a deleted folder.
    for (const auto& [name, value] : m_saved) {
        if (value.first)
            qputenv(name.c_str(), value.second);
        else
            qunsetenv(name.c_str());
    }
}

QString ScopedHome::path() const { return m_dir->path(); }
QString ScopedHome::configHome() const { return m_dir->path() + "/.config"; }
QString ScopedHome::dataHome() const { return m_dir->path() + "/.local/share"; }
QString ScopedHome::runtimeDir() const { return m_dir->path() + "/run"; }

bool WriteTextFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(content) == content.size();
}

QByteArray ReadTextFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace kvtest

#pragma once
// The folders and names of the user's session that the program depends on. Everything that
// asks for a home, config, data, runtime or desktop folder asks this object, so tests can
// point it at temporary folders (by setting HOME/XDG_* or by installing their own instance).

#include <QString>

namespace kv {

class Environment {
public:
    virtual ~Environment() = default;

    // The one instance in use; the default reads the process environment at every call.
    static Environment& current();
    // Installs another instance (tests); nullptr restores the default. Not owned.
    static void setCurrent(Environment* env);

    virtual QString homeDir() const;
    virtual QString configHome() const;   // $XDG_CONFIG_HOME, else ~/.config
    virtual QString dataHome() const;     // $XDG_DATA_HOME, else ~/.local/share
    virtual QString cacheHome() const;    // $XDG_CACHE_HOME, else ~/.cache
    virtual QString runtimeDir() const;   // $XDG_RUNTIME_DIR, empty when unset
    virtual QString desktopDir() const;   // XDG desktop folder, else ~/Desktop
    virtual QString documentsDir() const; // XDG documents folder, else ~/Documents
    virtual QString templatesDir() const; // XDG templates folder, else ~/Templates
    virtual QString programPath() const;  // absolute path of the running binary
    virtual QString hostName() const;     // this computer's name
    virtual QString mountInfoPath() const;    // /proc/self/mountinfo
    virtual QString sysBlockPath() const;     // /sys/block

protected:
    // The value of an environment variable, empty when unset.
    static QString variable(const char* name);
    // A folder from ~/.config/user-dirs.dirs (XDG_DESKTOP_DIR and the like), else fallback.
    QString userDir(const char* key, const QString& fallback) const;
};

} // namespace kv

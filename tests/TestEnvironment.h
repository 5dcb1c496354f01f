#pragma once
// Test helpers: a temporary home with its XDG folders, restored when the object goes.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

namespace kvtest {

class ScopedHome {
public:
    ScopedHome();
    ~ScopedHome();
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

    QString path() const;          // the home folder
    QString configHome() const;    // $XDG_CONFIG_HOME
    QString dataHome() const;      // $XDG_DATA_HOME
    QString runtimeDir() const;    // $XDG_RUNTIME_DIR

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::map<std::string, std::pair<bool, QByteArray>> m_saved;
};

// Writes text to a file, creating its folders; returns false on failure.
bool WriteTextFile(const QString& path, const QByteArray& content);
// Reads a whole file; empty when it cannot be read.
QByteArray ReadTextFile(const QString& path);

} // namespace kvtest

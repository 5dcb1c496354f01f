#pragma once
// The icons and type names of the explorer views. The type of a file comes from its extension
// alone, once per extension: the desktop's default also reads the contents of files whose name
// says nothing, and a read of a pipe-like file (a kernel file in /proc, a device) blocks the
// window for good; reading every new file of a busy folder is slow as well.

#include <QFileIconProvider>
#include <QHash>
#include <QMutex>

class TExplorerTypeProvider : public QFileIconProvider {
public:
    // Called from the model's reader thread as well.
    QString type(const QFileInfo& info) const override;

private:
    mutable QMutex m_lock;
    mutable QHash<QString, QString> m_types; // lower-case extension -> type name
};

#pragma once
// Watches the process's mount table and reports media that are mounted and unmounted. The
// kernel flags an open mountinfo descriptor (POLLPRI|POLLERR) at every mount and unmount, so an
// exception notifier on it wakes the watcher once per change; inotify never fires on procfs
// files, and udisks would need a system bus and report devices rather than mount points.

#include "platform/MountTable.h"
#include "platform/ShellNotification.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <vector>

class QSocketNotifier;
class QTimer;

namespace kv {

class MountWatcher : public QObject {
    Q_OBJECT
public:
    // Reads kv::Environment::current().mountInfoPath() now and watches it. removable answers
    // for new mounts whose type leaves the drive type open; the default asks sysfs.
    explicit MountWatcher(QObject* parent = nullptr, RemovableLookup removable = {});
    ~MountWatcher() override;

    // True while the kernel's change flag is watched (false for a file that cannot be opened).
    bool isWatching() const { return m_notifier != nullptr; }
    // The table as last read.
    QList<MountEntry> mounts() const;

    // Reads the table again and reports what changed since the last reading.
    void Recheck();

signals:
    // The table changed: mounts went and came.
    void mountsChanged(int removed, int added);
    // A medium's mount point came or went; mounts present at the start are never reported
    // as inserted.
    void shellNotify(const TShellNotification& notification);

private:
    void Activated();
    QByteArray ReadText() const;

    QString m_path;
    RemovableLookup m_removable;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_coalesce = nullptr;
    // A change touches few of possibly thousands of mounts: only their IDs are read from every
    // line, and only the lines of new mounts are parsed.
    std::vector<int> m_order;      // the IDs in table order
    QHash<int, MountEntry> m_known; // every mount of the table, classified when it came
};

} // namespace kv

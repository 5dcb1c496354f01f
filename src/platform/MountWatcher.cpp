#include "platform/MountWatcher.h"

#include "platform/Environment.h"
#include "platform/MountDiff.h"

#include <QFile>
#include <QHash>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

namespace kv {

MountWatcher::MountWatcher(QObject* parent, RemovableLookup removable)
    : QObject(parent), m_path(Environment::current().mountInfoPath()), m_removable(std::move(removable))
{
    if (!m_removable) {
        const QString sysBlock = Environment::current().sysBlockPath();
        m_removable = [sysBlock](const QString& dev) { return SysfsRemovable(sysBlock, dev); };
    }
    // Mounts present at the start are classified once, so their removal can be reported.
    m_mounts = ReadTable();
    for (MountEntry& e : m_mounts)
        ClassifyMount(e, m_removable);

    m_coalesce = new QTimer(this);
    m_coalesce->setSingleShot(true);
    m_coalesce->setInterval(0);
    connect(m_coalesce, &QTimer::timeout, this, &MountWatcher::Recheck);

    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &MountWatcher::Activated);
    }
}

MountWatcher::~MountWatcher()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
}

void MountWatcher::Activated()
{
    // Several changes in one burst are read once.
    if (!m_coalesce->isActive())
        m_coalesce->start();
}

QList<MountEntry> MountWatcher::ReadTable() const
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Classification comes afterwards, for the new mounts alone.
    return MountTable::parse(f.readAll(), {}).entries();
}

void MountWatcher::Recheck()
{
    QList<MountEntry> now = ReadTable();
    MountChanges changes = DiffMounts(m_mounts, now);
    if (changes.isEmpty())
        return;
    // The mounts that stay keep the classification they got when they came; only the new
    // ones are looked up, each once.
    QHash<int, bool> removable;
    for (const MountEntry& e : m_mounts)
        removable.insert(e.id, e.removable);
    for (MountEntry& e : changes.added) {
        ClassifyMount(e, m_removable);
        removable.insert(e.id, e.removable);
    }
    for (MountEntry& e : now)
        e.removable = removable.value(e.id);
    m_mounts = std::move(now);

    emit mountsChanged(int(changes.removed.size()), int(changes.added.size()));
    for (const MountEntry& e : changes.removed)
        if (IsMediaMount(e))
            emit shellNotify({TShellNotification::TKind::MediaRemoved, MediaRoot(e), QString()});
    for (const MountEntry& e : changes.added)
        if (IsMediaMount(e))
            emit shellNotify({TShellNotification::TKind::MediaInserted, MediaRoot(e), QString()});
}

} // namespace kv

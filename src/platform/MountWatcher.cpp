/*
 * Keeps a copy of the mount table and signals the differences when the kernel flags a change. The
 * flag starts a zero-length timer, whose timeout reads the text again and compares its mount IDs
 * with the stored order. IDs that went are taken out of the known mounts, and new ones are parsed,
 * classified and added. The order list and the ID index must name the same mounts, since the next
 * comparison uses both.
 */
#include "platform/MountWatcher.h"

#include "platform/Environment.h"
#include "platform/MountDiff.h"

#include <QFile>
#include <QHash>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace kv {

namespace {

// The mount ID at the start of each line, and where each line is. A line that does not start
// with a number is no mount.
void ScanIds(const QByteArray& text, std::vector<int>& ids, std::vector<QByteArrayView>& lines)
{
    const char* p = text.constData();
    const char* const end = p + text.size();
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!nl)
            nl = end;
        const char* start = p;
        while (start < nl && (*start == ' ' || *start == '\t'))
            ++start;
        int id = 0;
        const char* d = start;
        // The bound keeps id from overflowing: it stops at nine digits. A tenth digit is then left
        // where a blank must follow, so such a line is passed over.
        while (d < nl && *d >= '0' && *d <= '9' && id < 100000000)
            id = id * 10 + (*d++ - '0');
        if (d > start && d < nl && (*d == ' ' || *d == '\t')) {
            ids.push_back(id);
            lines.emplace_back(p, nl - p);
        }
        p = nl + 1;
    }
}

} // namespace

MountWatcher::MountWatcher(QObject* parent, RemovableLookup removable)
    : QObject(parent), m_path(Environment::current().mountInfoPath()), m_removable(std::move(removable))
{
    if (!m_removable) {
        const QString sysBlock = Environment::current().sysBlockPath();
        m_removable = [sysBlock](const QString& dev) { return SysfsRemovable(sysBlock, dev); };
    }
    // Mounts present at the start are classified once, so their removal can be reported.
    const MountTable table = MountTable::parse(ReadText(), {});
    for (MountEntry e : table.entries()) {
        // The first line of an ID wins, which keeps each ID in m_order once.
        if (m_known.contains(e.id))
            continue;
        ClassifyMount(e, m_removable);
        m_order.push_back(e.id);
        m_known.insert(e.id, e);
    }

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
    // The notifier goes first, so that it does not watch a descriptor that is already closed.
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

QByteArray MountWatcher::ReadText() const
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QList<MountEntry> MountWatcher::mounts() const
{
    QList<MountEntry> list;
    list.reserve(qsizetype(m_order.size()));
    for (int id : m_order)
        list.append(m_known.value(id));
    return list;
}

void MountWatcher::Recheck()
{
    const QByteArray text = ReadText();
    std::vector<int> ids;
    std::vector<QByteArrayView> lines;
    ids.reserve(m_order.size() + 8);
    lines.reserve(m_order.size() + 8);
    ScanIds(text, ids, lines);
    // Compares order as well as content, so a mere reordering goes on, updates m_order and emits
    // nothing.
    if (ids == m_order)
        return;

    MountIdChanges changes = DiffMountIds(m_order, ids, [this](int id) { return m_known.contains(id); });
    QList<MountEntry> removed;
    // The stored entry is used because the mount's line is gone from the new text and its device
    // may have left sysfs; the drive kind is the one found when it came.
    for (int id : changes.removed)
        removed.append(m_known.take(id));
    QList<MountEntry> added;
    for (int id : changes.added) {
        // The position is searched anew each time because rejected lines are erased from ids and
        // lines, which shifts those behind them. Both lists are erased together to stay parallel.
        const size_t at = size_t(std::find(ids.begin(), ids.end(), id) - ids.begin());
        MountEntry e;
        if (!MountTable::parseLine(lines[at].toByteArray(), e) || e.id != id || m_known.contains(id)) {
            // Not a mount after all (or a second line of one ID): not part of the table.
            ids.erase(ids.begin() + qsizetype(at));
            lines.erase(lines.begin() + qsizetype(at));
            continue;
        }
        ClassifyMount(e, m_removable);
        m_known.insert(id, e);
        added.append(e);
    }
    m_order = std::move(ids);
    if (removed.isEmpty() && added.isEmpty())
        return;

    // The new state is stored before any signal goes out, so a slot that calls mounts() gets the
    // new table.
    emit mountsChanged(int(removed.size()), int(added.size()));
    for (const MountEntry& e : removed)
        if (IsMediaMount(e))
            emit shellNotify({TShellNotification::TKind::MediaRemoved, MediaRoot(e), QString()});
    for (const MountEntry& e : added)
        if (IsMediaMount(e))
            emit shellNotify({TShellNotification::TKind::MediaInserted, MediaRoot(e), QString()});
}

} // namespace kv

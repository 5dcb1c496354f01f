#include "common/FileStampQueue.h"

#include "common/SideBySide.h"

#include <algorithm>
#include <system_error>

namespace {

// Enough paths per batch that taking one costs little beside reading it.
constexpr size_t kPathsPerBatch = 512;

size_t HelpersWanted()
{
    // The caller reads rows meanwhile, so one core fewer than SideBySide would use.
    return std::max<size_t>(1, SharesFor(size_t(-1), 1) - 1);
}

} // namespace

TFileStampQueue::~TFileStampQueue()
{
    {
        const std::lock_guard guard(m_lock);
        m_stop = true;
        m_taken = m_batches.size();
    }
    m_changed.notify_all();
    m_helpers.clear(); // joins
}

void TFileStampQueue::Add(const QString& path)
{
    if (!m_filling) {
        m_filling = std::make_unique<TBatch>();
        m_filling->Paths.reserve(kPathsPerBatch);
    }
    m_filling->Paths.push_back(path); // shares the text, copies nothing
    if (m_filling->Paths.size() == kPathsPerBatch)
        Hand();
}

void TFileStampQueue::Hand()
{
    if (!m_filling)
        return;
    {
        const std::lock_guard guard(m_lock);
        m_batches.push_back(std::move(m_filling));
    }
    m_changed.notify_one();
    // A helper is started only once there is work for it, so short lists start none. Without
    // a thread to be had, the caller reads the batches itself when it writes them in.
    if (m_helpers.size() < HelpersWanted()) {
        try {
            m_helpers.emplace_back([this] { HelperLoop(); });
        } catch (const std::system_error&) {
        }
    }
}

TFileStampQueue::TBatch* TFileStampQueue::TakeLocked()
{
    return m_taken < m_batches.size() ? m_batches[m_taken++].get() : nullptr;
}

void TFileStampQueue::Read(TBatch& batch)
{
    batch.Stamps.resize(batch.Paths.size());
    for (size_t i = 0; i < batch.Paths.size(); ++i)
        batch.Stamps[i] = ReadFileStamp(batch.Paths[i]);
}

void TFileStampQueue::HelperLoop()
{
    std::unique_lock guard(m_lock);
    for (;;) {
        m_changed.wait(guard, [this] { return m_stop || m_taken < m_batches.size(); });
        TBatch* batch = TakeLocked();
        if (!batch)
            return; // stopped
        guard.unlock();
        Read(*batch);
        guard.lock();
        ++m_read;
        m_changed.notify_all();
    }
}

void TFileStampQueue::WriteInto(TFileInfos& records, qsizetype first)
{
    Hand();
    std::unique_lock guard(m_lock);
    while (TBatch* batch = TakeLocked()) {
        guard.unlock();
        Read(*batch);
        guard.lock();
        ++m_read;
    }
    m_changed.wait(guard, [this] { return m_read == m_batches.size(); });
    guard.unlock();
    qsizetype at = first;
    for (const auto& batch : m_batches) {
        for (const TFileStamp& stamp : batch->Stamps) {
            if (at >= 0 && at < records.size()) {
                records[at].FileDate = stamp.Date;
                records[at].SizeKB = stamp.SizeKB;
            }
            ++at;
        }
    }
    guard.lock();
    m_batches.clear();
    m_taken = m_read = 0;
}

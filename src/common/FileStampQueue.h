#pragma once
// Sizes and dates of files read on a few helper threads while the caller goes on: a search
// hands in each document's path as it reads the row, and the look-ups (the system call is most
// of a row's cost) run beside the reading of the next rows instead of after all of them.

#include "common/FileStamps.h"
#include "common/Typen.h"

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TFileStampQueue {
public:
    TFileStampQueue() = default;
    // Stops the helpers; what was handed in and not yet read is forgotten.
    ~TFileStampQueue();
    TFileStampQueue(const TFileStampQueue&) = delete;
    TFileStampQueue& operator=(const TFileStampQueue&) = delete;

    void Add(const QString& path);
    // Waits until every path handed in is read (taking a share of the work itself) and writes
    // the k-th path's size and date into records[first + k].
    void WriteInto(TFileInfos& records, qsizetype first);

private:
    struct TBatch {
        std::vector<QString> Paths;
        std::vector<TFileStamp> Stamps;
    };

    void Hand(); // the batch being filled becomes one the helpers may take
    void HelperLoop();
    TBatch* TakeLocked();
    void Read(TBatch& batch);

    std::unique_ptr<TBatch> m_filling;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<TBatch>> m_batches; // in the order handed in
    size_t m_taken = 0;                             // batches before this one have a reader
    size_t m_read = 0;                              // batches read to their end
    bool m_stop = false;
    std::vector<std::jthread> m_helpers;
};

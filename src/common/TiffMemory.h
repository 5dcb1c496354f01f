#pragma once
// libtiff over a byte buffer of ours: every read and seek is checked against the bytes present,
// writes grow the buffer under a byte limit and can be rolled back, and libtiff's errors and
// warnings are collected per handle (no global handler is touched, so threads do not meet).

#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

#include <tiffio.h>

// libtiff's own allocations for one handle stay below this.
constexpr qint64 kTiffSingleAllocationLimit = qint64(256) * 1024 * 1024;

class TTiffMemory {
public:
    // Reading: data must outlive the handle.
    explicit TTiffMemory(const QByteArray& data) : m_read(&data), m_size(data.size()) {}
    // Writing (and reading back what was written) into buffer, never beyond byteLimit bytes.
    TTiffMemory(QByteArray& buffer, qint64 byteLimit)
        : m_read(&buffer), m_write(&buffer), m_size(buffer.size()), m_limit(byteLimit) {}
    TTiffMemory(const TTiffMemory&) = delete;
    TTiffMemory& operator=(const TTiffMemory&) = delete;

    // A libtiff handle over the buffer ("r", "w" or "a"); a reading handle maps the bytes, a
    // writing one never does. nullptr when libtiff refuses, with its reason in Messages().
    TIFF* Open(const char* mode);

    // Writes from here on can be undone: overwritten bytes are kept, the size is noted.
    void BeginChange();
    void Commit();
    // The buffer as it was at BeginChange; further writes fail until the next BeginChange.
    void Rollback();

    // libtiff's errors (and, after them, its warnings) since the last ClearMessages.
    QString Messages() const;
    void ClearMessages();

private:
    // The callbacks libtiff is given.
    static tmsize_t Read(thandle_t handle, void* data, tmsize_t size);
    static tmsize_t Write(thandle_t handle, void* data, tmsize_t size);
    static toff_t Seek(thandle_t handle, toff_t offset, int whence);
    static toff_t Size(thandle_t handle);
    static int Close(thandle_t handle);
    static int Map(thandle_t handle, void** base, toff_t* size);
    static void Unmap(thandle_t handle, void* base, toff_t size);
    static int Report(TIFF* tif, void* user, const char* module, const char* format, va_list args);
    static int Warn(TIFF* tif, void* user, const char* module, const char* format, va_list args);

    bool Reserve(qint64 size);

    const QByteArray* m_read = nullptr;
    QByteArray* m_write = nullptr;
    qint64 m_size = 0;
    qint64 m_pos = 0;
    qint64 m_limit = 0;
    bool m_refuseWrites = false;
    qint64 m_committed = -1;
    std::vector<std::pair<qint64, QByteArray>> m_journal;
    QString m_errors;
    QString m_warnings;
};

// Closes a libtiff handle.
struct TTiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TTiffHandle = std::unique_ptr<TIFF, TTiffCloser>;

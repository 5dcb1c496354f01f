/*
 * Serves libtiff's client callbacks from a QByteArray. Open passes the object's own address as the
 * handle, and the callbacks cast it back to reach the shared position, size and limit, so the
 * object must outlive the TIFF handle. A write is checked against the limit, gets its room from
 * Reserve, saves the older bytes it covers in the journal and only then changes the buffer.
 * BeginChange has to come before the writes it protects; Commit or Rollback ends that change.
 */
#include "common/TiffMemory.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// One message line as libtiff formats it.
QString Format(const char* module, const char* format, va_list args)
{
    // Text beyond 511 bytes is cut, as vsnprintf keeps the last byte for the terminator.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    const QString message = QString::fromLocal8Bit(text);
    return module && *module ? QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(module), message) : message;
}

// The length is tested before the line is added, so a text of 1990 characters still takes a line
// of 100 whole.
void AppendLine(QString& to, const QString& line)
{
    // Hostile files can repeat a warning for every strip; a few lines say enough.
    if (to.size() > 2000)
        return;
    if (!to.isEmpty())
        to += QLatin1Char('\n');
    to += line;
}

} // namespace

TIFF* TTiffMemory::Open(const char* mode)
{
    // A handle that only reads maps the bytes (see Map); writing handles never do.
    char fullMode[8];
    std::snprintf(fullMode, sizeof fullMode, "%s%s", mode, m_write ? "m" : "");
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) {
        AppendLine(m_errors, QStringLiteral("out of memory"));
        return nullptr;
    }
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kTiffSingleAllocationLimit));
    TIFFOpenOptionsSetErrorHandlerExtR(options, &TTiffMemory::Report, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options, &TTiffMemory::Warn, this);
    // The object can be opened again after a handle was closed, and each handle has to start at
    // the file header.
    m_pos = 0;
    TIFF* tif = TIFFClientOpenExt("memory", fullMode, thandle_t(this), &TTiffMemory::Read, &TTiffMemory::Write,
                                  &TTiffMemory::Seek, &TTiffMemory::Close, &TTiffMemory::Size,
                                  &TTiffMemory::Map, &TTiffMemory::Unmap, options);
    TIFFOpenOptionsFree(options);
    // libtiff can refuse without a message; this way a null handle comes with a reason.
    if (!tif && m_errors.isEmpty())
        AppendLine(m_errors, QStringLiteral("not a TIFF picture"));
    return tif;
}

void TTiffMemory::BeginChange()
{
    // The noted size marks which bytes Write must save. Clearing the refusal flag makes the buffer
    // writable again after a Rollback.
    m_committed = m_size;
    m_journal.clear();
    m_refuseWrites = false;
}

void TTiffMemory::Commit()
{
    // -1 means that no change is open: Write stops saving bytes and Rollback does nothing.
    m_committed = -1;
    m_journal.clear();
}

void TTiffMemory::Rollback()
{
    if (!m_write || m_committed < 0)
        return;
    // Newest first, so the oldest copy wins. If a byte went from A to B to C, the journal holds A
    // then B, and undoing puts back B, then A.
    for (auto it = m_journal.rbegin(); it != m_journal.rend(); ++it)
        std::memcpy(m_write->data() + it->first, it->second.constData(), size_t(it->second.size()));
    m_write->truncate(qsizetype(m_committed));
    m_size = m_committed;
    m_journal.clear();
    m_committed = -1;
    // Closing a handle can flush what it still holds; refusing writes keeps that out of the
    // restored buffer.
    m_refuseWrites = true;
}

QString TTiffMemory::Messages() const
{
    if (m_warnings.isEmpty())
        return m_errors;
    if (m_errors.isEmpty())
        return m_warnings;
    return m_errors + QLatin1Char('\n') + m_warnings;
}

void TTiffMemory::ClearMessages()
{
    m_errors.clear();
    m_warnings.clear();
}

// Expects size to be within m_limit, which Write checks first, so the cap never falls below the
// request. With a capacity of 100000, a request for 120000 asks for 215536 bytes, or for m_limit
// if that is less.
bool TTiffMemory::Reserve(qint64 size)
{
    if (size <= m_write->capacity())
        return true;
    // Geometric growth keeps appending linear in the bytes written.
    const qint64 wanted = std::min(m_limit, std::max(size, qint64(m_write->capacity()) * 3 / 2 + 65536));
    try {
        m_write->reserve(qsizetype(wanted));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return m_write->capacity() >= size;
}

tmsize_t TTiffMemory::Read(thandle_t handle, void* data, tmsize_t size)
{
    auto* self = static_cast<TTiffMemory*>(handle);
    if (size <= 0 || self->m_pos >= self->m_size)
        return 0;
    // A read across the end is shortened: with 10 bytes left, a request for 16 returns 10.
    const qint64 count = std::min<qint64>(size, self->m_size - self->m_pos);
    std::memcpy(data, self->m_read->constData() + self->m_pos, size_t(count));
    self->m_pos += count;
    return tmsize_t(count);
}

tmsize_t TTiffMemory::Write(thandle_t handle, void* data, tmsize_t size)
{
    auto* self = static_cast<TTiffMemory*>(handle);
    if (!self->m_write || self->m_refuseWrites || size < 0)
        return -1;
    const qint64 end = self->m_pos + size;
    if (end > self->m_limit) {
        AppendLine(self->m_errors, QStringLiteral("the picture grows beyond %1 bytes").arg(self->m_limit));
        return -1;
    }
    // Room is made before the journal or the size changes, so a failure here leaves the contents
    // as they were.
    if (!self->Reserve(end)) {
        AppendLine(self->m_errors, QStringLiteral("out of memory"));
        return -1;
    }
    // Bytes of an earlier state that are overwritten are kept for a rollback.
    if (self->m_committed >= 0 && self->m_pos < self->m_committed) {
        // Only the part below the noted size needs saving, because Rollback truncates the rest.
        // With 1000 bytes noted, writing 20 at 990 saves 990 to 999.
        const qint64 last = std::min(end, self->m_committed);
        self->m_journal.emplace_back(self->m_pos, QByteArray(self->m_write->constData() + self->m_pos,
                                                             qsizetype(last - self->m_pos)));
    }
    if (end > self->m_size) {
        const qint64 old = self->m_size;
        self->m_write->resize(qsizetype(end));
        // A seek beyond the end leaves a gap of zeros.
        if (self->m_pos > old)
            std::memset(self->m_write->data() + old, 0, size_t(self->m_pos - old));
        self->m_size = end;
    }
    std::memcpy(self->m_write->data() + self->m_pos, data, size_t(size));
    self->m_pos = end;
    return size;
}

toff_t TTiffMemory::Seek(thandle_t handle, toff_t offset, int whence)
{
    auto* self = static_cast<TTiffMemory*>(handle);
    // libtiff passes negative moves as wrapped unsigned values.
    const auto delta = static_cast<int64_t>(offset);
    qint64 base = 0;
    if (whence == SEEK_CUR)
        base = self->m_pos;
    else if (whence == SEEK_END)
        base = self->m_size;
    else if (whence != SEEK_SET)
        return toff_t(-1);
    // base is never negative, so only a positive delta can overflow, and that is tested before the
    // sum is formed.
    if ((delta > 0 && base > INT64_MAX - delta) || base + delta < 0)
        return toff_t(-1);
    const qint64 target = base + delta;
    // A position beyond what a write could ever reach is refused at once.
    if (target > std::max(self->m_size, self->m_limit))
        return toff_t(-1);
    // The position may now lie past the end; the buffer itself grows only when Write is called.
    self->m_pos = target;
    return toff_t(target);
}

toff_t TTiffMemory::Size(thandle_t handle) { return toff_t(static_cast<TTiffMemory*>(handle)->m_size); }

int TTiffMemory::Close(thandle_t) { return 0; }

int TTiffMemory::Map(thandle_t handle, void** base, toff_t* size)
{
    // libtiff reads mapped bytes in place and checks every strip and tile against the size;
    // its unmapped path would read uncompressed tiles by the strip's rule and refuse them.
    auto* self = static_cast<TTiffMemory*>(handle);
    // Returning 0 tells libtiff that there is no mapping. A growing buffer can move in memory,
    // which would leave a mapped pointer dangling.
    if (self->m_write || self->m_size <= 0)
        return 0;
    *base = const_cast<char*>(self->m_read->constData());
    *size = toff_t(self->m_size);
    return 1;
}

// Nothing to release: Map lent out the caller's own array.
void TTiffMemory::Unmap(thandle_t, void*, toff_t) {}

int TTiffMemory::Report(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    AppendLine(static_cast<TTiffMemory*>(user)->m_errors, Format(module, format, args));
    // A nonzero result tells libtiff the message is dealt with, so it does not go on to the global
    // handler.
    return 1;
}

int TTiffMemory::Warn(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    AppendLine(static_cast<TTiffMemory*>(user)->m_warnings, Format(module, format, args));
    return 1;
}

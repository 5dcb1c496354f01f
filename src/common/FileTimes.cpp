/*
 * Reads file times and sizes for display and sets modification times. Times read go through
 * FileTimeToLocalDateTime, which turns an invalid one into -1.0. The two setters share
 * openForWriting and setModificationTime and give up silently when a file does not open.
 */
#include "common/FileTimes.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens for writing without creating or truncating; -1 when it does not open.
int openForWriting(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
}

void setModificationTime(int fd, const struct timespec& mtime)
{
    // UTIME_OMIT leaves the access time as it is.
    const struct timespec times[2] = {{0, UTIME_OMIT}, mtime};
    ::futimens(fd, times);
}

} // namespace

TDateTime FileTimeToLocalDateTime(const QDateTime& time)
{
    if (!time.isValid())
        return -1.0;
    return DateTimeFromQt(time.toLocalTime());
}

TDateTime FileCreationTime(const QString& path)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists())
        return -1.0;
    const QDateTime birth = fi.birthTime();
    // Not every file system records a birth time, hence the fallback.
    return FileTimeToLocalDateTime(birth.isValid() ? birth : fi.lastModified());
}

TDateTime FileLastWriteTime(const QString& path)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists())
        return -1.0;
    return FileTimeToLocalDateTime(fi.lastModified());
}

void SetFileDate(const QString& fileName, TDateTime date)
{
    const QDateTime when = QtFromDateTime(date);
    if (fileName.isEmpty() || !when.isValid())
        return;
    const int fd = openForWriting(fileName);
    if (fd < 0)
        return;
    const qint64 ms = when.toMSecsSinceEpoch();
    struct timespec mtime;
    // Division rounds toward zero, but tv_nsec must not be negative, so times before 1970 are
    // rounded down: ms = -1 gives -1 second and 999000000 ns, ms = -1000 gives -1 and 0.
    mtime.tv_sec = static_cast<time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    mtime.tv_nsec = static_cast<long>((ms - static_cast<qint64>(mtime.tv_sec) * 1000) * 1000000);
    setModificationTime(fd, mtime);
    ::close(fd);
}

void CopyFileDate(const QString& source, const QString& dest)
{
    if (source.isEmpty() || dest.isEmpty())
        return;
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (in < 0)
        return;
    struct stat st;
    // The time is read before dest is opened, so a failure here leaves dest untouched.
    const bool known = ::fstat(in, &st) == 0;
    ::close(in);
    if (!known)
        return;
    const int out = openForWriting(dest);
    if (out < 0)
        return;
    // The timespec is passed on whole, so nanoseconds survive that a TDateTime would lose.
    setModificationTime(out, st.st_mtim);
    ::close(out);
}

uint64_t FileSizeOf(const QString& path)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.isFile())
        return 0;
    return static_cast<uint64_t>(fi.size());
}

QString FormatNumber(int64_t n)
{
    // The C locale omits the separators by default; the thousands are always grouped here.
    QLocale locale;
    // Clearing only this flag keeps the locale's other number options.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<qlonglong>(n));
}

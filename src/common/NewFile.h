#pragma once
// Files that another program runs (the scripts sh starts) are written only as new files, never
// through a name that was there before: a link planted under that name would otherwise send
// the bytes into another file of the user.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Writes all of size bytes to fd; 0, or the errno that stopped it. Made with the system call
// rather than QFile: QFile reports a write that got part of its bytes onto a full disk as
// short, without a reason ("Unknown error").
int WriteAllBytes(int fd, const char* data, qint64 size);

// Creates path as a new file of mode for writing (O_EXCL | O_NOFOLLOW): a name that is
// there, also as a link, is refused. The descriptor, or -1 with errno set.
int CreateNewFile(const QString& path, mode_t mode);

// Closes a file made by CreateNewFile after the writing ended with err (0: none). A failure
// before or in the close removes the file, since a partial file must not look whole. The
// first error, or 0.
int FinishNewFile(int fd, const QString& path, int err);

// Removes what stands under path (a link is removed, not followed), then creates path anew
// (O_EXCL | O_NOFOLLOW, mode 0600) and writes content. False with error (the path and the
// system's reason) when it cannot; then nothing of the new file is left.
bool WriteNewFile(const QString& path, const QByteArray& content, QString& error);

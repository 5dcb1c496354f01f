#pragma once
// Files that another program runs (the scripts sh starts) are written only as new files, never
// through a name that was there before: a link planted under that name would otherwise send
// the bytes into another file of the user.

#include <QByteArray>
#include <QString>

// Removes what stands under path (a link is removed, not followed), then creates path anew
// (O_EXCL | O_NOFOLLOW, mode 0600) and writes content. False with error (the path and the
// system's reason) when it cannot; then nothing of the new file is left.
bool WriteNewFile(const QString& path, const QByteArray& content, QString& error);

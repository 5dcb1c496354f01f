#pragma once
// Which documents the result list opens only after asking: the desktop's default handler
// runs programs and launcher files instead of showing them.

#include <QString>

// True for a regular file the user may execute, a file whose type is a program (by its
// contents or name), and a ".desktop" launcher.
bool IsProgramFile(const QString& path);

#pragma once
// The restart after a program update: a POSIX sh script beside the program waits until the
// running program (its pid) has ended, renames the downloaded "KartInst" onto the program
// file, starts the program it put in place and deletes itself. When the program does not end
// within the time-out, nothing is replaced.

#include <QString>

// The downloaded program's file name in the program folder.
inline constexpr const char* DownloadedProgramName = "KartInst";
// Seconds the script waits for the program to end.
inline constexpr int UpdateScriptTimeoutSeconds = 120;

// text quoted for sh: in single quotes, an inner single quote as '\''.
QString ShellQuoted(const QString& text);
// The script's text for the program file exeName.
QString UpdateScriptText(const QString& exeName, int timeoutSeconds);
// The script's file: exeName + ".sh".
QString UpdateScriptFile(const QString& exeName);

// Writes the script as a new file (WriteNewFile) and starts it detached as /bin/sh script pid.
// False with error set when it cannot be written or started (then no script is left behind).
bool WriteUpdateBatch(const QString& exeName, qint64 pid, QString& error,
                      int timeoutSeconds = UpdateScriptTimeoutSeconds);

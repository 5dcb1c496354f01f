#pragma once
// What the version file offers: its key=value lines, the version values read from them, each
// with its fixed default for text that is no number, and the size and SHA-256 of every file it
// offers. The publisher signs the whole version file, so these entries tie each download to
// its name and to the versions beside it.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

// The lines of the version file (CR LF, LF or CR ends; decoded UTF-8, else Windows-1252).
QStringList VersionFileLines(const QByteArray& bytes);
// The value of the first line whose key (the text before its first "=") equals key, letter
// case ignored; empty when there is none.
QString VersionValue(const QStringList& lines, const QString& key);

// The newest program version: TABs removed, "." read as the user's decimal separator; 0 when
// the text is no decimal number.
double RemoteProgramVersion(const QString& text, QChar decimalSeparator);
// The installed help version (settings text): a whole number, 1 when it is none.
int LocalHelpVersion(const QString& text);
// The newest help version: "." read as the decimal separator, a whole number; 0 when none.
int RemoteHelpVersion(const QString& text, QChar decimalSeparator);

// The program's own update version, independent of the version text the about window shows.
inline constexpr int ProgramUpdateVersion = 4;

struct TUpdateOffer {
    bool ProgramNewer = false;
    bool HelpNewer = false;
    int RemoteHelp = 0;
};
// Compares the version file with the program and the installed help of language.
TUpdateOffer DecideUpdate(const QStringList& lines, const QString& language, const QString& localHelpText,
                          QChar decimalSeparator);

// A download as the version file names it: name + ".size" (bytes, decimal) and
// name + ".sha256" (64 hex digits).
struct TFileEntry {
    qint64 Size = 0;
    QByteArray Sha256; // 32 bytes
};
QString EntrySizeKey(const QString& name);
QString EntryHashKey(const QString& name);
// The entry of the file name; none when either value is missing or malformed.
std::optional<TFileEntry> FileEntry(const QStringList& lines, const QString& name);

// The progress text of a transfer: "%d %%" of the announced length (at most 100), else the
// size of the block just received and bytesWord.
QString ProgressText(qint64 received, qint64 contentLength, qint64 blockSize, const QString& bytesWord);

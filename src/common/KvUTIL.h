#pragma once
// General routines: waiting with a live window, the nested busy cursor, token and character
// operations, paths, file lists, drive types, folder look-ups, file-name checks, the clipboard.

#include <QSet>
#include <QString>
#include <QStringList>
#include <Qt>

#include <cstdint>

class QFileInfo;

// Waiting and the busy cursor.
// Processes pending events (at least once) until ms milliseconds have passed.
void Delay(uint32_t ms);
void PushCursor(Qt::CursorShape cursor);
void PopCursor();
int32_t CursorCount();
// The cursor pushed for a scope, popped also when the scope ends by an exception.
struct TCursorScope {
    explicit TCursorScope(Qt::CursorShape cursor = Qt::WaitCursor) { PushCursor(cursor); }
    ~TCursorScope() { PopCursor(); }
    TCursorScope(const TCursorScope&) = delete;
    TCursorScope& operator=(const TCursorScope&) = delete;
};

// Strings and tokens.
QString RemoveChars(const QString& s, const QSet<QChar>& chars);
QString ReplaceChars(const QString& s, const QSet<QChar>& chars, QChar ch);
int TokenCount(const QString& s, QChar sep);
int PosNth(const QString& s, QChar ch, int n);          // 1-based; -1 when absent
QString GetToken(const QString& s, uint8_t n, QChar sep); // n counted from 1
QString BoolText(bool b);
int CompareInt(int32_t a, int32_t b);
int CompareFloat(double a, double b);
void NewGUIDText(QString& text);
int YearOf(double date);

// Paths and files ("/" is the separator).
QString PathJoin(const QString& folder, const QString& name);
QString RemoveExt(const QString& name);
void ListFiles(const QString& mask, QStringList* list);
QStringList ListSubDirs(const QString& mask);
int FileCount(const QString& mask);
// The first entry (any kind) matching the absolute form of fileName; false when none.
bool GetSearchRec(const QString& fileName, QFileInfo& rec);
void ClearFolder(const QString& folder);
bool PathTooLong(const QString& path);
bool IsValidFileName(const QString& name);
QString MakeValidFileName(const QString& s, bool noDots);

// Drives: the drive type of an absolute path (a folder or a file) from the mount table.
enum : int {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,
    DRIVE_REMOVABLE = 2,
    DRIVE_FIXED = 3,
    DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5,
    DRIVE_RAMDISK = 6,
};
int DriveType(const QString& path);
// The mount points of the file systems that can hold files, each ending in "/".
QStringList LogicalDrives();

// Folders of the desktop that stand in for the registry's shell folders.
void ProgramsMenuFolder(bool allUsers, QString& folder);
void ProgramFilesFolder(QString& folder);

// Clipboard: a list of full paths, each followed by a zero character.
void FilesToClipboard(const QString& list);

#pragma once
// The records, lists and exceptions that every subsystem hands on.

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

// A date-time as a count of days since 1899-12-30 with the time as the fraction.
// Plain double so the sentinels -1.0 (looked for, not found) and 0.0 (not set) survive.
using TDateTime = double;

class QDateTime;
// Local date-time to day count and back; an invalid QDateTime gives 0.0.
TDateTime DateTimeFromQt(const QDateTime& dt);
QDateTime QtFromDateTime(TDateTime value);

// One node of the category tree: a database root or a category.
struct TEntryInfo {
    uint8_t Kind = 0;        // 1 = database root, 2 = category
    int32_t ServerID = 0;    // number of the open database
    int32_t EntID = 0;       // Ent_ID; the database number for a root
    int32_t ParentID = 0;    // Ent_ParentID; 0 at the top and for a root
    QString Description;
    QString DateCode;        // "datep", yyyy, yyyymm, yyyymmdd; empty for ordinary categories
};
using TEntryInfos = QList<TEntryInfo>;

// One document as the windows and the database layer exchange it.
struct TFileInfo {
    int32_t ServerID = 0;    // -1 = not taken from any database
    int32_t FileID = 0;      // -1 = not found, -2 = new, not yet stored
    int32_t DirID = 0;
    QString FullPath;
    QString Description;
    TDateTime FileDate = 0.0; // -1.0 when the file was looked for and not found
    double SizeKB = 0.0;      // bytes / 1024.0; -1.0 when not found
    void* Node = nullptr;     // the result-list node the record came from
};
using TFileInfos = QList<TFileInfo>;

// One open or known database.
struct TServerInfo {
    uint8_t Kind = 0;         // 0 standard local, 1 network, 2 remote server, 3 other local file, 4 removable/CD
    bool ReadOnly = false;
    int32_t ServerID = 0;
    QString DBID;             // GUID text without braces
    QString Computer;         // server of the database folder; empty when local
    QString Description;
    QString RemoteAddress;
    QString RemoteName;
    QString DBDir;            // folder of the database file, ending in "/"
    QString DBFile;           // the database file path exactly as passed in
    QString DefaultDataDir;
    uint8_t RemoteMode = 0;
    int32_t RemotePort = 0;
};
using TServerInfos = QList<TServerInfo>;

using TOpenStrings = QStringList;
using TIntArray = QList<int32_t>;

// One search request.
struct TDBSuchAuftrag {
    QString Title;
    bool OrMode = false;
    QList<TEntryInfos> EntryGroups;
    bool PhraseSearch = false;
    TOpenStrings Words;
    uint8_t SearchKind = 0;   // 0 marked, 1 focused with subtree, 2 unassigned, 3 missing files
};

// The single row of a database's INI table.
struct TDBIniDaten {
    QString DBID;
    int32_t DBVersion = 0;
    bool ReadOnly = false;
    QString DefaultDataDir;
    TDateTime FD = 0.0;
    QString DBDesc;
};

// One category a document is assigned to.
struct TEntryZuordnung {
    int32_t EntID = 0;
    QString Path;             // captions from the database root down, joined by backslashes
};
using TEntryZuordnungen = QList<TEntryZuordnung>;

// A document's properties, read and written in one piece.
struct TDokEigenschaften {
    TFileInfo FileInfo;
    TOpenStrings Phrases;
    TEntryZuordnungen Assignments;
};

// Grouping record of the category merge.
struct TEntryMixHelp {
    int32_t EntID = 0;
    TIntArray OtherIDs;
    int32_t Count = 0;
};

// Base of the things a pending new document may be made from (a template of the New menu).
class TNewItem {
public:
    virtual ~TNewItem() = default;
};

// The main window's pending new document, or a running change of a document's assignments.
class TDokNeuInfo {
public:
    TDokNeuInfo(uint8_t mode, std::unique_ptr<TNewItem> newItem, uint8_t kind,
                const TServerInfo& serverInfo, const QString& sourceFile);
    TDokNeuInfo(const TDokNeuInfo&) = delete;
    TDokNeuInfo& operator=(const TDokNeuInfo&) = delete;

    uint8_t Mode = 0;          // 0 new document, 1 change of assignments
    TServerInfo ServerInfo;
    std::unique_ptr<TNewItem> NewItem; // owned
    uint8_t Kind = 0;          // 1 template, 2 scan, 3 play list, 4 copy of a document
    bool NameFollowsDescription = true;
    QString SourceFile;
};

// Exceptions. Messages are QStrings; what() gives them in UTF-8.
class EKartovia : public std::exception {
public:
    explicit EKartovia(QString message);
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// The program's error, raised with a message-table text and shown to the user.
class EFehler : public EKartovia {
public:
    using EKartovia::EKartovia;
};

// A running process ended early, mostly because the user cancelled.
class EAbbruch : public EKartovia {
public:
    using EKartovia::EKartovia;
};

// An index or value outside its range; the error display drops it silently.
class ERangeError : public EKartovia {
public:
    using EKartovia::EKartovia;
};

// A list index out of bounds or a duplicate refused by a list; dropped silently too.
class EListError : public EKartovia {
public:
    using EKartovia::EKartovia;
};

// The global status callback: state number 0..8 and the cursor to show.
using TStatusEvent = std::function<void(uint8_t state, Qt::CursorShape cursor)>;
// Starts as a callback that does nothing; the main window installs its own.
extern TStatusEvent StatusEvent;

// Clipboard format names of mail drops.
inline constexpr const char* CFSTR_ATHENA_MAIL = "Athena Mail Messages";
inline constexpr const char* CFSTR_OE_MESSAGES = "Outlook Express Messages";
inline constexpr const char* CFSTR_FILEDESCRIPTOR = "FileGroupDescriptor";
inline constexpr const char* CFSTR_FILECONTENTS = "FileContents";

// Record builders.
void MakeEntryInfo(uint8_t kind, int32_t serverID, int32_t entID, int32_t parentID,
                   const QString& description, TEntryInfo& info);
void FillFileInfo(int32_t serverID, int32_t dirID, int32_t fileID, const QString& fullPath,
                  const QString& description, void* node, TFileInfo& rec);
void FileInfoFromPath(const QString& path, TFileInfo& rec);
QStringList OpenStringsToList(const TOpenStrings& a);
void StringsToOpenStrings(const QStringList& lines, bool keepBlank, TOpenStrings& a);

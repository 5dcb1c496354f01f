#pragma once
// The rules of the properties page that need no window: the free name of a new document, the
// file name that follows the description, the search phrases as stored, and what a pending
// document is made of.

#include "common/Typen.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class TShellNewItem;

// The answer of FindFreeNewFileName; each refusal has its own message.
enum class TNewNameResult : int {
    Free = 0,     // Path names a free entry
    NoFolder = 1, // the folder is missing or not given (Message75)
    AllTaken = 2, // the plain name and _2 to _1001 exist (Message76)
    NoName = 3,   // nothing left to name the file (Message167)
    BadName = 4,  // not one file-name component (Message168)
    TooLong = 5,  // even the longest candidate would exceed a file name's 255 bytes (Message170)
};

inline constexpr int kLastNameNumber = 1001;
inline constexpr int kMaxNameBytes = 255;

// Is there an entry of any kind (a dangling link too) under path?
using TEntryExists = std::function<bool(const QString& path)>;
bool EntryExists(const QString& path);

// The candidates of a typed name in folder for the item extension ext, in the order they are
// tried: name + ext, then name_2 + ext to name_1001 + ext. A name with an extension of its own
// keeps it, and gets ext after it when the two differ. Empty when the name is refused (result
// tells why; Free otherwise). The folder is not looked at.
QStringList NewFileNameCandidates(const QString& Name, const QString& Folder, const QString& Ext,
                                  TNewNameResult& result);

// The first free candidate (see above) in an existing folder.
TNewNameResult FindFreeNewFileName(const QString& Name, const QString& Folder, const QString& Ext, QString& Path,
                                   const TEntryExists& exists = EntryExists);

// The file name that follows a description: without the characters a file name may not hold
// and without dots, then the item's extension.
QString FollowingFileName(const QString& Description, const QString& Ext);

// The search phrases as stored: trimmed, blank lines left out, duplicates ignoring case left
// out (the first spelling stays), sorted without regard to case.
QStringList NormalisedPhrases(const QStringList& lines);

// The item a pending document is made of (extension, file-type name, template).
struct TPendingItemSpec {
    QString Extension;
    QString FileTypeName;
    QString TemplatePath;
};
// From the chosen New-menu template when there is one; else by kind: 2 a scanned picture of
// the scan format, 4 a copy of sourceFile, any other the play list.
TPendingItemSpec PendingItemSpec(const TShellNewItem* chosen, uint8_t Kind, const QString& scanExtension,
                                 const QString& SourceFile, const QString& scannedName);
std::unique_ptr<TShellNewItem> MakePendingItem(const TPendingItemSpec& wanted);

// The caption of the folder label: the folder with a trailing "/" (empty stays empty).
QString FolderCaption(const QString& folder);

#pragma once
// What the database dialogs decide, without their widgets: the year of the date categories,
// the checks of a new network database's folders and of a database's properties.

#include <QString>

// The year of the year dialog: the trimmed text as an integer, 0 when it is none.
int EnteredYear(const QString& text);
// The years whose date categories can be created.
inline constexpr int MinCategoryYear = 1950;
inline constexpr int MaxCategoryYear = 3000;
bool YearAccepted(int year);

// OK of the create and properties dialogs needs a folder, a document folder and a name.
bool DBFieldsComplete(const QString& dbFolder, const QString& docFolder, const QString& dbName);

// An absolute folder on a network mount. Anything else (the "???" of a folder not yet chosen,
// a relative name) is none: it is never resolved against the current folder.
bool IsNetworkFolder(const QString& folder);
// The server of two folders is the same, letter case ignored; a relative folder has none
// and matches nothing.
bool SameServer(const QString& folderA, const QString& folderB);

// Why a new network database cannot go there: Message80 when a folder is not on a network
// mount, Message81 when the two lie on different servers; empty when both are fine.
QString CreateDBRefusal(const QString& dbFolder, const QString& docFolder);
// Why new properties cannot be taken: Message81 when the folders lie on different servers
// (a local folder has the empty server); empty otherwise.
QString DBPropertiesRefusal(const QString& dbFolder, const QString& docFolder);

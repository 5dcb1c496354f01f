#pragma once
// The runs of the three filing assistants without their windows: the category assistant turns
// a folder tree into categories, the file-type assistant assigns a folder tree's files (of
// chosen extensions) to categories, the default-folder assistant catalogues every new file of
// each writable database's default folder. Each database is one outer transaction: a cancel
// or an error rolls it back and passes up. The windows show the labels and set the cancel flag.

#include "common/Typen.h"
#include "database/Progress.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class TDBManager;

// What a run shows while it lasts; unset parts show nothing.
struct TAssistantLabels {
    std::function<void(const QString& folder)> CurrentDir;
    std::function<void(int count)> DirCount;
    std::function<void(int count)> FileCount;
    // The default-folder assistant: the database being walked and its folder.
    std::function<void(const QString& description, const QString& folder)> Database;
};

// The category made for a folder: its last name, "/" for the root folder.
QString CategoryNameOfFolder(const QString& folder);
// A folder a walk may start at: absolute, existing, a folder. An empty or relative one would
// otherwise be read against the current folder.
bool IsWalkableStartFolder(const QString& folder);
// The open databases' files and their journals, which no walk catalogues.
QStringList OpenDatabaseFiles(const TDBManager& manager);

// Folders that could not be taken, as lines "path: reason" shown after the success text.
using TRunProblems = QStringList;

class TCategoryAssistantRun {
public:
    struct TOptions {
        int32_t ServerID = 0;
        int32_t ParentEntID = 0; // 0: the database's top level
        QString Folder;
        bool SubFolders = true;
        bool OnlyCategories = false;
    };
    TCategoryAssistantRun(TDBManager& manager, TOptions options, TProgress& progress, TAssistantLabels labels = {});

    // The whole run in one transaction; EAbbruch (Message15) on a cancel, EFehler for a
    // refused folder or a database closed meanwhile.
    void Run();

    TEntryInfo CreatedEntry; // the category of the chosen folder itself
    int DirCount = 0;
    int FileCount = 0;
    TRunProblems Problems;

private:
    TDBManager& m_manager;
    TOptions m_options;
    TProgress& m_progress;
    TAssistantLabels m_labels;
};

class TFileTypeAssistantRun {
public:
    struct TOptions {
        int32_t ServerID = 0;
        TEntryInfos Targets;
        QString Folder;
        bool SubFolders = true;
        std::optional<QStringList> Extensions; // none: every file
    };
    TFileTypeAssistantRun(TDBManager& manager, TOptions options, TProgress& progress, TAssistantLabels labels = {});

    void Run();

    int FileCount = 0;
    TRunProblems Problems;

private:
    TDBManager& m_manager;
    TOptions m_options;
    TProgress& m_progress;
    TAssistantLabels m_labels;
};

class TDefaultFolderAssistantRun {
public:
    TDefaultFolderAssistantRun(TDBManager& manager, TProgress& progress, TAssistantLabels labels = {});

    // Every writable database in the manager's order, each in a transaction of its own; the
    // first failure rolls back that database and passes up, those before stay committed.
    void Run();

    int NewCount = 0;
    bool Success = false; // at least one database was committed
    QList<int32_t> Visited;
    TRunProblems Problems;

private:
    TDBManager& m_manager;
    TProgress& m_progress;
    TAssistantLabels m_labels;
};

// What the main window decides before an assistant opens.
#include "mainwindow/actions/AssistantLaunch.h"

#include "common/PathServices.h"

#include <gtest/gtest.h>

namespace {

// Builds a node from the fields these decisions use. Without the last argument the entry has no
// date code and counts as an ordinary category or root.
TEntryInfo Entry(uint8_t kind, int32_t serverID, int32_t entID, const char* dateCode = "")
{
    TEntryInfo e;
    e.Kind = kind;
    e.ServerID = serverID;
    e.EntID = entID;
    e.DateCode = QString::fromLatin1(dateCode);
    return e;
}

TEST(AssistantLaunch, CategoryAssistantRefusals)
{
    // The folder's computer comes from an injected mount table.
    const QByteArray mounts = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                              "2 1 0:50 / /mnt/net rw - cifs //srv/docs rw\n";
    // Finds the mount that holds the path and takes the server name from it. "/mnt/net/x" lies on
    // the cifs mount of //srv/docs and gives "srv"; a path on no known mount gives an empty name.
    const auto computerOf = [&](const char* path) {
        const auto mount = MountOfPath(mounts, QString::fromLatin1(path));
        return mount ? ServerNameOfMount(*mount, QString::fromLatin1(path)) : QString();
    };
    // The rows about shares rest on this result, so the test stops here if the mount table is not
    // understood.
    ASSERT_EQ(computerOf("/mnt/net/x"), QStringLiteral("srv"));

    struct Case {
        const char* name;
        bool readOnlyTree;
        bool hasNode;
        TEntryInfo node;
        bool hasDatabase;
        const char* folder;
        const char* dbComputer;
        TCategoryLaunch expected;
    };
    // Several rows pin the order of the checks. The locked tree is combined with a date category
    // and must still give Nothing, so the lock is looked at before the date code.
    const Case cases[] = {
        {"category, local folder, local database", false, true, Entry(2, 1, 5), true, "/home/u/Fotos", "",
         TCategoryLaunch::Open},
        {"a root is a parent too", false, true, Entry(1, 1, 1), true, "/home/u", "", TCategoryLaunch::Open},
        {"locked tree: silently nothing, also for a date category", true, true, Entry(2, 1, 5, "2004"), true,
         "/home/u", "", TCategoryLaunch::Nothing},
        {"no node: nothing (the node is looked at before its date code)", false, false, TEntryInfo{}, false,
         "/home/u", "", TCategoryLaunch::Nothing},
        {"a date category", false, true, Entry(2, 1, 7, "200405"), true, "/home/u", "",
         TCategoryLaunch::DateCategory},
        {"the root of the date categories", false, true, Entry(2, 1, 3, "datep"), true, "/home/u", "",
         TCategoryLaunch::DateCategory},
        {"the node's database is closed", false, true, Entry(2, 9, 5), false, "/home/u", "",
         TCategoryLaunch::Nothing},
        {"a share into a local database", false, true, Entry(2, 1, 5), true, "/mnt/net/x", "",
         TCategoryLaunch::OtherComputer},
        {"a local folder into a network database", false, true, Entry(2, 1, 5), true, "/home/u", "srv",
         TCategoryLaunch::OtherComputer},
        {"the database's own server, letter case ignored", false, true, Entry(2, 1, 5), true, "/mnt/net/x", "SRV",
         TCategoryLaunch::Open},
    };
    for (const Case& c : cases) {
        TCategoryLaunchInput in;
        in.ReadOnlyTree = c.readOnlyTree;
        in.HasNode = c.hasNode;
        in.Node = c.node;
        in.HasDatabase = c.hasDatabase;
        // The folder is turned into a computer name first, because the decision compares computers
        // and not paths. An empty name on both sides means a local folder with a local database,
        // which may open.
        in.FolderComputer = computerOf(c.folder);
        in.DatabaseComputer = QString::fromLatin1(c.dbComputer);
        EXPECT_EQ(CategoryAssistantLaunch(in), c.expected) << c.name;
    }
}

TEST(AssistantLaunch, FileTypeAssistantTargets)
{
    const TEntryInfo focused = Entry(2, 1, 5);
    const TEntryInfo root = Entry(1, 1, 1);
    // The numbers 8 and 9 differ from the focused 5, so the resulting ids show which source was
    // used.
    const TEntryInfos marked{Entry(2, 1, 8), Entry(2, 1, 9)};
    struct Case {
        const char* name;
        bool hasDatabase;
        TEntryInfo focused;
        TEntryInfos marked; // of the focused node's database only
        bool open;
        // Keeps the refusal of a lone root apart from a missing database. Both leave Open false
        // and the list empty, but only the root sets this flag.
        bool loneRoot;
        QList<int32_t> ids;
    };
    const Case cases[] = {
        {"marked here: the marked ones", true, focused, marked, true, false, {8, 9}},
        {"marked elsewhere or none: the focused category alone", true, focused, {}, true, false, {5}},
        {"a date category is allowed", true, Entry(2, 1, 4, "2004"), {}, true, false, {4}},
        {"a lone root is refused", true, root, {}, false, true, {}},
        {"a root with marked categories", true, root, marked, true, false, {8, 9}},
        {"no database", false, focused, marked, false, false, {}},
    };
    for (const Case& c : cases) {
        const TFileTypeLaunch l = FileTypeAssistantTargets(c.hasDatabase, c.focused, c.marked);
        EXPECT_EQ(l.Open, c.open) << c.name;
        EXPECT_EQ(l.LoneRoot, c.loneRoot) << c.name;
        QList<int32_t> ids;
        // The ids are compared as a list, so the order of the marked categories has to be kept
        // too.
        for (const TEntryInfo& e : l.Entries)
            ids << e.EntID;
        EXPECT_EQ(ids, c.ids) << c.name;
    }
}

} // namespace

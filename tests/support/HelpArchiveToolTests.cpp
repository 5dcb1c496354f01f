// Help archives as zip writes them: folders of pages and pictures packed with the zip tool in
// several ways, every member served as unzip reads it, and the links between pages and
// pictures in subfolders resolved by the browser's rule to members that are served.
#include "support/HelpAddress.h"
#include "support/HelpServing.h"

#include "StandardTools.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>

namespace {

const QString kZip = QStringLiteral("zip");
const QString kUnzip = QStringLiteral("unzip");

struct THelpRecipe {
    const char* name;
    QStringList args; // zip's arguments before the archive and the files
};

std::vector<THelpRecipe> Recipes()
{
    return {
        {"folders with their entries", {QStringLiteral("-r")}},
        {"no folder entries", {QStringLiteral("-r"), QStringLiteral("-D")}},
        {"stored, not deflated", {QStringLiteral("-r"), QStringLiteral("-0")}},
        {"best compression", {QStringLiteral("-r"), QStringLiteral("-9")}},
    };
}

// The help tree: a page at the top and one in a folder, pictures in folders two deep.
void WriteTree(const QString& root)
{
    const auto write = [&](const QString& name, const QByteArray& data) {
        ASSERT_TRUE(kvtest::WriteTextFile(root + u'/' + name, data)) << name.toStdString();
    };
    write(QStringLiteral("index.htm"), "<html><body><img src=\"images/pic.gif\"><a href=\"docs/page.htm\">more</a></body></html>");
    write(QStringLiteral("docs/page.htm"), "<html><body><img src=\"../images/deeper/shot.png\"><a href=\"../index.htm\">up</a></body></html>");
    write(QStringLiteral("docs/notes.txt"), "plain notes\n");
    // Pictures by ImageMagick, so they are real pictures of their kind.
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/images/deeper")));
    for (const char* name : {"images/pic.gif", "images/deeper/shot.png", "images/photo 1.jpg"}) {
        const kvtest::TToolRun made = kvtest::RunStandardTool(
            QStringLiteral("convert"), QStringLiteral("imagemagick"),
            {QStringLiteral("-size"), QStringLiteral("9x7"), QStringLiteral("gradient:red-blue"), root + u'/' + QLatin1String(name)});
        ASSERT_TRUE(made.Ran);
    }
}

// The names of the archive's files (not folders) as unzip lists them.
QStringList Members(const QString& archive)
{
    const kvtest::TToolRun listed = kvtest::RunStandardTool(kUnzip, kUnzip, {QStringLiteral("-Z1"), archive});
    QStringList names;
    for (const QByteArray& line : listed.Out.split('\n'))
        if (!line.isEmpty() && !line.endsWith('/'))
            names << QString::fromUtf8(line);
    return names;
}

TEST(HelpArchiveToolTest, EveryMemberIsServedAsUnzipReadsIt)
{
    QTemporaryDir dir;
    const QString tree = dir.filePath(QStringLiteral("tree"));
    WriteTree(tree);
    int agree = 0, total = 0;
    for (const THelpRecipe& recipe : Recipes()) {
        SCOPED_TRACE(recipe.name);
        const QString folder = dir.filePath(QStringLiteral("help %1").arg(total));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString archive = folder + QStringLiteral("/Help_ENG.zip");
        ASSERT_TRUE(kvtest::RunStandardTool(kZip, kZip, recipe.args + QStringList{archive, QStringLiteral(".")}, {}, tree).Ran);
        THelpServer server;
        server.SetHelpFolder(folder);
        const QStringList members = Members(archive);
        EXPECT_EQ(members.size(), 6);
        for (const QString& member : members) {
            SCOPED_TRACE(member.toStdString());
            ++total;
            const kvtest::TToolRun unzipped = kvtest::RunStandardTool(kUnzip, kUnzip, {QStringLiteral("-p"), archive, member});
            const THelpAnswer answer = server.Serve(MakeHelpAddress(archive, member));
            EXPECT_TRUE(answer.Found);
            EXPECT_EQ(answer.Data, unzipped.Out);
            EXPECT_EQ(answer.Kind, HelpKindOf(QFileInfo(member).fileName()));
            agree += answer.Found && answer.Data == unzipped.Out;
            // Member names compare without regard to case, in folders as at the top.
            EXPECT_TRUE(server.Serve(MakeHelpAddress(archive, member.toUpper())).Found);
        }
    }
    std::cout << "Help archives: " << agree << " of " << total << " members served as unzip reads them\n";
}

TEST(HelpArchiveToolTest, LinksBetweenFoldersLeadToServedMembers)
{
    QTemporaryDir dir;
    const QString tree = dir.filePath(QStringLiteral("tree"));
    WriteTree(tree);
    const QString folder = dir.filePath(QStringLiteral("help"));
    const QString archive = folder + QStringLiteral("/Help_ENG.zip");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(kvtest::RunStandardTool(kZip, kZip, {QStringLiteral("-r"), archive, QStringLiteral("index.htm"), QStringLiteral("docs"), QStringLiteral("images")}, {}, tree).Ran);
    THelpServer server;
    server.SetHelpFolder(folder);

    struct TLink {
        const char* from;
        const char* link;
        const char* member; // the member the link must serve; empty: none
    };
    const TLink links[] = {
        {"index.htm", "images/pic.gif", "images/pic.gif"},
        {"index.htm", "docs/page.htm", "docs/page.htm"},
        {"index.htm", "images/photo%201.jpg", "images/photo 1.jpg"},
        {"docs/page.htm", "../images/deeper/shot.png", "images/deeper/shot.png"},
        {"docs/page.htm", "../index.htm", "index.htm"},
        {"docs/page.htm", "notes.txt?x=1", "docs/notes.txt"},
        {"docs/page.htm", "#top", "docs/page.htm"},
        // A link out of the archive, or to an archive beside it, serves nothing.
        {"index.htm", "../Help_DEU.zip/index.htm", ""},
        {"docs/page.htm", "../../other.htm", ""},
        {"index.htm", "/etc/passwd", ""},
    };
    for (const TLink& l : links) {
        SCOPED_TRACE(std::string(l.from) + " -> " + l.link);
        const QUrl target = MakeHelpAddress(archive, QString::fromUtf8(l.from)).resolved(QUrl(QString::fromUtf8(l.link)));
        const THelpAnswer answer = server.Serve(target);
        EXPECT_EQ(answer.Found, *l.member != 0) << target.toString().toStdString();
        if (*l.member) {
            const kvtest::TToolRun unzipped = kvtest::RunStandardTool(kUnzip, kUnzip, {QStringLiteral("-p"), archive, QString::fromUtf8(l.member)});
            EXPECT_EQ(answer.Data, unzipped.Out);
        }
    }
}

} // namespace

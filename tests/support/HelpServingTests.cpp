// Serving help pages and pictures out of real archives: the table of addresses a browser may
// ask for, the archives that may be opened at all, caps, and a replaced archive.
#include "HelpZipFixture.h"
#include "TestEnvironment.h"
#include "support/HelpAddress.h"
#include "support/HelpServing.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QByteArray kIndex = "<html><body><a name=\"faq\"></a>Index page</body></html>";
// The byte FF never occurs in valid UTF-8, so a picture passed through a text conversion on its
// way would come out changed and fail the comparison. The blank after \xE0 ends that escape.
const QByteArray kPicture = "\xFF\xD8\xFF\xE0 not really a picture";

// Each test gets a new instance, so the tests below may overwrite or replace the archive without
// affecting one another.
class HelpServingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder whose name needs escaping in an address.
        folder = root.path() + QStringLiteral("/help dir #1 ?x=%20");
        archive = folder + QStringLiteral("/Help_ENG.zip");
        // dup.htm and DUP.htm differ only in case, which makes a look-up that ignores case
        // ambiguous. A failed assertion here keeps the test body from running.
        ASSERT_TRUE(kvtest::WriteZip(archive, {{"index.htm", kIndex},
                                               {"pic.jpg", kPicture},
                                               {"notes.txt", "plain"},
                                               {"dup.htm", "one"},
                                               {"DUP.htm", "two"}}));
        server.SetHelpFolder(folder);
    }

    // Declared first and so destroyed last: the temporary folder is removed only after the server
    // that reads from it is gone.
    QTemporaryDir root;
    QString folder;
    QString archive;
    THelpServer server;
};

TEST_F(HelpServingTest, AnswersEveryKindOfRequest)
{
    struct Case {
        const char* what;
        QUrl address;
        bool found;
        THelpKind kind;
        QByteArray data; // empty: the address text (when not found)
    };
    // The archive holds "index.htm", so every use of this address also needs a look-up that
    // ignores case.
    const QUrl index = MakeHelpAddress(archive, QStringLiteral("Index.htm"));
    const QUrl res(QStringLiteral("res:///page.htm"));
    // The relative link replaces the last path segment, so ".../Help_ENG.zip/Index.htm" becomes
    // ".../Help_ENG.zip/PIC.JPG", which must find pic.jpg. For dup.htm one member matches exactly,
    // yet nothing may be served, because DUP.htm matches just as well without regard to case.
    const Case cases[] = {
        {"page, name in another case", index, true, THelpKind::Html, kIndex},
        {"picture", MakeHelpAddress(archive, QStringLiteral("pic.jpg")), true, THelpKind::Picture, kPicture},
        {"text", MakeHelpAddress(archive, QStringLiteral("notes.txt")), true, THelpKind::PlainText, "plain"},
        {"query suffix", MakeHelpAddress(archive, QStringLiteral("index.htm?lang=en&x=1")), true, THelpKind::Html,
         kIndex},
        {"relative link", index.resolved(QUrl(QStringLiteral("PIC.JPG"))), true, THelpKind::Picture, kPicture},
        {"missing member", MakeHelpAddress(archive, QStringLiteral("none.htm")), false, THelpKind::PlainText, {}},
        {"equal but for case", MakeHelpAddress(archive, QStringLiteral("dup.htm")), false, THelpKind::PlainText, {}},
        {"res", res, false, THelpKind::PlainText, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const THelpAnswer answer = server.Serve(c.address);
        EXPECT_EQ(answer.Found, c.found);
        EXPECT_EQ(answer.Kind, c.kind);
        // A request that finds nothing still has a body: the address as text, with the kind
        // PlainText.
        EXPECT_EQ(answer.Data, c.found ? c.data : c.address.toString().toUtf8());
    }
    // Other schemes are not served at all.
    EXPECT_TRUE(server.Serve(QUrl(QStringLiteral("http://127.0.0.1/index.htm"))).Data.isEmpty());
    // Unlike the res address above, which is answered with its own text, a foreign scheme gets no
    // data at all.
    EXPECT_FALSE(server.Serve(QUrl(QStringLiteral("http://127.0.0.1/index.htm"))).Found);
}

TEST_F(HelpServingTest, OpensOnlyHelpArchivesDirectlyInTheHelpFolder)
{
    // Real archives with the page, lying where they must not be read from.
    const QString outside = root.path() + QStringLiteral("/other/Help_ENG.zip");
    const QString wrongName = folder + QStringLiteral("/Manual.zip");
    const QString below = folder + QStringLiteral("/sub/Help_ENG.zip");
    // Differs from the fixture's archive only in case, so it is a second file only where the file
    // system distinguishes case. Archive names are thus matched exactly, although member names are
    // not.
    const QString lowerCase = folder + QStringLiteral("/help_eng.zip");
    // Each of these holds the requested page, so a refusal below can only come from the archive's
    // name or place.
    for (const QString& file : {outside, wrongName, below, lowerCase})
        ASSERT_TRUE(kvtest::WriteZip(file, {{"index.htm", kIndex}}));
    // Begins with the help folder's path but leads out of it, so comparing the start of the path
    // would not be enough to refuse it.
    const QString viaDots = folder + QStringLiteral("/../other/Help_ENG.zip");
    // Has a proper name and lies directly in the help folder, but ends at the archive outside.
    // What counts is where the path leads, not how it is spelled.
    const QString link = folder + QStringLiteral("/Help_FRA.zip");
    ASSERT_TRUE(QFile::link(outside, link));
    const QString linkInside = root.path() + QStringLiteral("/Help_DEU.zip");
    ASSERT_TRUE(QFile::link(archive, linkInside)); // a link from outside to the real archive

    for (const QString& file : {outside, wrongName, below, lowerCase, viaDots, link}) {
        SCOPED_TRACE(file.toStdString());
        const QUrl address = MakeHelpAddress(file, QStringLiteral("index.htm"));
        const THelpAnswer answer = server.Serve(address);
        EXPECT_FALSE(answer.Found);
        EXPECT_EQ(answer.Data, address.toString().toUtf8());
    }
    // A link outside the folder that ends at the real archive reads the real archive.
    EXPECT_TRUE(server.Serve(MakeHelpAddress(linkInside, QStringLiteral("index.htm"))).Found);
    // The folder "sub" exists because the archive in it was written above; the file system could
    // not follow "sub/.." otherwise.
    EXPECT_TRUE(server.Serve(MakeHelpAddress(folder + QStringLiteral("/sub/../Help_ENG.zip"),
                                             QStringLiteral("index.htm")))
                    .Found);
}

TEST_F(HelpServingTest, RefusesOversizedMembersAndCrowdedArchives)
{
    // One byte over the limit and, below, exactly at it: the limit itself is still allowed.
    QByteArray big(THelpArchive::MaxMemberSize + 1, 'a');
    QByteArray edge(THelpArchive::MaxMemberSize, 'b');
    ASSERT_TRUE(kvtest::WriteZip(archive, {{"big.htm", big}, {"edge.htm", edge}}));
    EXPECT_FALSE(server.Serve(MakeHelpAddress(archive, QStringLiteral("big.htm"))).Found);
    // A refused member would be answered with its address text, so the size shows that the whole
    // member came back.
    EXPECT_EQ(server.Serve(MakeHelpAddress(archive, QStringLiteral("edge.htm"))).Data.size(), edge.size());

    kvtest::TZipMembers crowd;
    // The loop includes the limit, so it makes MaxMembers + 1 members, one too many.
    for (int i = 0; i <= THelpArchive::MaxMembers; ++i)
        crowd.emplace_back(QStringLiteral("m%1.htm").arg(i), QByteArray("x"));
    ASSERT_TRUE(kvtest::WriteZip(archive, crowd));
    QByteArray data;
    THelpArchive reader;
    // The server's answer only says that nothing was found, so the reader is asked directly for
    // the reason. m1.htm is in the archive, which rules out a missing member as the cause.
    EXPECT_EQ(reader.Read(archive, QStringLiteral("m1.htm"), data), THelpRead::TooManyMembers);
    EXPECT_FALSE(server.Serve(MakeHelpAddress(archive, QStringLiteral("m1.htm"))).Found);
}

TEST_F(HelpServingTest, ReadsAReplacedArchiveAfresh)
{
    // Makes the server read the old archive first. Without this request the test would pass even
    // if the server kept what it had read and never looked at the file again.
    ASSERT_TRUE(server.Serve(MakeHelpAddress(archive, QStringLiteral("index.htm"))).Found);
    // Replaced under the same name, as a help update does: a new file renamed into place.
    const QString fresh = folder + QStringLiteral("/fresh.part");
    ASSERT_TRUE(kvtest::WriteZip(fresh, {{"index.htm", "new page"}}));
    // rename puts the new file in place of the existing one in a single step, which QFile::rename
    // refuses to do when the target exists. Both paths are in one folder because rename cannot
    // cross file systems.
    ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(archive).constData()), 0);
    EXPECT_EQ(server.Serve(MakeHelpAddress(archive, QStringLiteral("index.htm"))).Data, "new page");
    // Damaged in place: the page shows its address.
    ASSERT_TRUE(kvtest::WriteTextFile(archive, "no zip at all"));
    EXPECT_FALSE(server.Serve(MakeHelpAddress(archive, QStringLiteral("index.htm"))).Found);
}

TEST(HelpAddressTest, SplitsWhatItMakes)
{
    struct Case {
        const char* archive;
        const char* page;
        const char* member;
    };
    // The second archive path holds characters with a meaning in addresses and a literal "%41".
    // Decoded once too often, that would come back as "A". The page's query is dropped, so
    // "x.jpg?size=2" yields the member "x.jpg".
    const Case cases[] = {
        {"/opt/kartovia/Help_DEU.zip", "Index.htm", "Index.htm"},
        {"/a b/#c/?d/%41/Help_ENG.zip", "x.jpg?size=2", "x.jpg"},
        {"/tmp/Help_ENG.zip", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        const QUrl url = MakeHelpAddress(QString::fromUtf8(c.archive), QString::fromUtf8(c.page));
        EXPECT_TRUE(url.toString().startsWith(QStringLiteral("zip:///")));
        // The address goes through its text form and is parsed again, so the escaping has to
        // survive both directions.
        const THelpAddressParts parts = SplitHelpAddress(QUrl(url.toString()));
        EXPECT_EQ(parts.Scheme, QStringLiteral("zip"));
        EXPECT_EQ(parts.Archive, QString::fromUtf8(c.archive));
        EXPECT_EQ(parts.Member, QString::fromUtf8(c.member));
    }
    // The kind follows from the extension in any letter case; a name without one counts as a page.
    EXPECT_EQ(HelpKindOf(QStringLiteral("a.JPEG")), THelpKind::Picture);
    EXPECT_EQ(HelpKindOf(QStringLiteral("a.Txt")), THelpKind::PlainText);
    EXPECT_EQ(HelpKindOf(QStringLiteral("a.htm")), THelpKind::Html);
    EXPECT_EQ(HelpKindOf(QStringLiteral("noext")), THelpKind::Html);
}

TEST(HelpAddressTest, SplitsAtTheArchiveNameAndKeepsTheMembersFolders)
{
    struct TCase {
        const char* address;
        const char* archive;
        const char* member;
    };
    // The split falls after the path segment that ends in ".zip", in either case. In
    // "/opt/k.zipper/Help_ENG.zip/i.htm" the ".zip" inside "k.zipper" does not end its segment, so
    // the archive is the later one. With no such segment, archive and member are both empty while
    // the scheme is still reported. Escapes are decoded in the result: "x%231.htm" gives
    // "x#1.htm", and its "#" does not start a fragment.
    const TCase cases[] = {
        {"zip:///opt/k/Help_ENG.zip/index.htm", "/opt/k/Help_ENG.zip", "index.htm"},
        {"zip:///opt/k/Help_ENG.zip/images/pic.gif", "/opt/k/Help_ENG.zip", "images/pic.gif"},
        {"zip:///opt/k/Help_ENG.ZIP/a/b/c.htm?q=1", "/opt/k/Help_ENG.ZIP", "a/b/c.htm"},
        {"zip:///opt/my%20help/Help_DEU.zip/x%231.htm", "/opt/my help/Help_DEU.zip", "x#1.htm"},
        {"zip:///opt/k/Help_ENG.zip", "/opt/k/Help_ENG.zip", ""},
        {"zip:///opt/k/Help_ENG.zip/", "/opt/k/Help_ENG.zip", ""},
        {"zip:///opt/k/index.htm", "", ""},
        {"zip:///opt/k.zipper/Help_ENG.zip/i.htm", "/opt/k.zipper/Help_ENG.zip", "i.htm"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.address);
        const THelpAddressParts parts = SplitHelpAddress(QUrl(QString::fromUtf8(c.address)));
        EXPECT_EQ(parts.Scheme, QStringLiteral("zip"));
        EXPECT_EQ(parts.Archive, QString::fromUtf8(c.archive));
        EXPECT_EQ(parts.Member, QString::fromUtf8(c.member));
    }
}

} // namespace

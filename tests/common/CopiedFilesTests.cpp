// The desktop's clipboard file lists: cut or copy, local files only, encoded names decoded.
#include "common/CopiedFiles.h"

#include <QMimeData>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(CopiedFilesTest, ParsesCopyCutAndOnlyLocalFiles)
{
    // The first line holds the verb, each later one a URL, ended by LF or CRLF. In the third row
    // %20 becomes a space, %C3%A4 the two UTF-8 bytes of ä, and %23 a #, which unescaped would
    // begin a fragment. Other hosts and schemes drop out, but localhost counts as local.
    struct Case {
        QByteArray bytes;
        bool cut;
        QStringList paths;
    } cases[] = {
        {"copy\nfile:///home/a/brief.txt", false, {"/home/a/brief.txt"}},
        {"cut\nfile:///home/a/x\nfile:///home/a/y\n", true, {"/home/a/x", "/home/a/y"}},
        {"cut\r\nfile:///a%20b/%C3%A4rger%23.txt\r\n", true, {QString::fromUtf8("/a b/ärger#.txt")}},
        {"copy\nhttp://example.org/x.txt\nsmb://server/share/y\nfile:///ok", false, {"/ok"}},
        {"copy\nfile://otherhost/z\nfile://localhost/lokal", false, {"/lokal"}},
        {"file:///ohne/kopf", false, {"/ohne/kopf"}}, // no first line: taken as a copy
        {"cut", true, {}},
        {"", false, {}},
        {"copy\n\n\nkein url\nrelative/path", false, {}},
    };
    for (const Case& c : cases) {
        const TCopiedFiles parsed = ParseCopiedFiles(c.bytes);
        EXPECT_EQ(parsed.Cut, c.cut) << c.bytes.constData();
        EXPECT_EQ(parsed.Paths, c.paths) << c.bytes.constData();
    }
}

TEST(CopiedFilesTest, UriListSkipsCommentsAndRoundTripsThroughTheClipboardData)
{
    EXPECT_EQ(ParseUriList("# comment\r\nfile:///a/b%20c\r\nhttps://x/y\r\nfile:///d\n"),
              (QStringList{"/a/b c", "/d"}));
    // Names that need escaping: a bare # would cut the last path to /x/, and the % must come back
    // as itself.
    const QStringList paths{QString::fromUtf8("/home/ü/Grüße & Co.txt"), "/tmp/100%.txt", "/x/#1"};
    for (bool cut : {false, true}) {
        std::unique_ptr<QMimeData> mime(CopiedFilesMimeData(paths, cut));
        const TCopiedFiles back = CopiedFilesOf(mime.get());
        EXPECT_EQ(back.Cut, cut);
        EXPECT_EQ(back.Paths, paths);
        // The plain URI list carries the same paths whether cut or copied, for readers that know
        // only that format.
        EXPECT_EQ(ParseUriList(mime->data(QLatin1String(UriListMimeType))), paths);
    }
    // With a URI list alone there is no verb, so the files count as copied.
    QMimeData onlyUrls;
    onlyUrls.setData(QLatin1String(UriListMimeType), "file:///nur/url\r\n");
    EXPECT_EQ(CopiedFilesOf(&onlyUrls).Paths, QStringList{"/nur/url"});
    EXPECT_FALSE(CopiedFilesOf(&onlyUrls).Cut);
    EXPECT_TRUE(CopiedFilesOf(nullptr).Paths.isEmpty());
}

} // namespace

// The preview's plain decisions and readers: the fit of a picture, the page of a document, a
// new cycle, the text loader and its resources, multi-page TIFF pages and the PCX reader.
#include "PictureFiles.h"
#include "TestEnvironment.h"
#include "common/Messages.h"
#include "common/PcxCodec.h"
#include "common/PictureLoad.h"
#include "common/Settings.h"
#include "mainwindow/preview/PagePicture.h"
#include "mainwindow/preview/PreviewDecisions.h"
#include "mainwindow/preview/TextPreview.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The box is not filled completely: the expected sizes are 99 percent of the full fit. For 1000 x
// 2000 in 400 x 300 the ratios are 0.4 and 0.15; the smaller times 0.99 is 0.1485, which gives
// 148.5, rounded to 149, by 297.
TEST(FitPreviewPictureTest, ScalesByTheSmallerRatioOrKeepsTheSize)
{
    struct Case {
        const char* what;
        QSize picture, box;
        bool scale;
        std::optional<QSize> expected;
    };
    // A zero width or height has no ratio to scale by, so the result is an empty optional, not an
    // empty size. Without scaling the picture keeps its size even where it is larger than the box.
    const Case cases[] = {
        {"enlarged", {100, 50}, {400, 300}, true, QSize(396, 198)},
        {"shrunk by height", {1000, 2000}, {400, 300}, true, QSize(149, 297)},
        {"shrunk by width", {4000, 1000}, {400, 300}, true, QSize(396, 99)},
        {"zero width", {0, 50}, {400, 300}, true, std::nullopt},
        {"zero height", {100, 0}, {400, 300}, true, std::nullopt},
        {"unscaled", {1000, 2000}, {400, 300}, false, QSize(1000, 2000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FitPreviewPicture(c.picture, c.box, c.scale), c.expected);
    }
}

TEST(PreviewPageTest, ThePageFollowsTheKindAndTheFile)
{
    QTemporaryDir dir;
    // The page choice depends on this shared setting, so the old value is kept and put back at the
    // end. The checks in between are EXPECT, which continue after a failure and so still reach the
    // restore.
    const QString saved = Optionen.AutoExt;
    Optionen.AutoExt = QStringLiteral("txt;htm;jpg;tif;pcx;mp3;wav");
    // The files really exist on disk, because a path without a file is a case of its own
    // (FileMissing). ASSERT cannot be used here, as it returns void from a lambda that returns a
    // path.
    const auto file = [&](const char* name) {
        const QString p = dir.path() + u'/' + QLatin1String(name);
        EXPECT_TRUE(kvtest::WriteTextFile(p, "x"));
        return p;
    };
    const auto doc = [](const QString& path, int32_t fileID = 5) {
        TFileInfo d;
        d.ServerID = 1;
        d.FileID = fileID;
        d.FullPath = path;
        return d;
    };
    struct Case {
        const char* what;
        TFileInfo doc;
        bool player;
        TPreviewPage expected;
    };
    // The proposal's file exists and ends in txt, yet id -2 outranks both and gives NoContent. The
    // extension a.doc is not in the list above and gives Unknown; a.PCX matches its lower-case
    // entry. A missing player turns a listed sound file into Unknown.
    const Case cases[] = {
        {"a proposal", doc(file("new.txt"), -2), true, TPreviewPage::NoContent},
        {"no path", doc(QString()), true, TPreviewPage::NoDocument},
        {"missing", doc(dir.path() + "/gone.jpg"), true, TPreviewPage::FileMissing},
        {"kind 0", doc(file("a.doc")), true, TPreviewPage::Unknown},
        {"kind 1", doc(file("a.jpg")), true, TPreviewPage::Picture},
        {"kind 1 pcx", doc(file("a.PCX")), true, TPreviewPage::Picture},
        {"kind 2", doc(file("a.txt")), true, TPreviewPage::Text},
        {"kind 3", doc(file("a.mp3")), true, TPreviewPage::Music},
        {"kind 3 without a player", doc(file("b.wav")), false, TPreviewPage::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChoosePreviewPage(c.doc, c.player), c.expected);
    }
    Optionen.AutoExt = saved;
}

TEST(PreviewCycleTest, AnotherRecordOfTheSamePathStartsANewCycle)
{
    TFileInfo current;
    current.ServerID = 1;
    current.FileID = -2;
    current.FullPath = QStringLiteral("/d/a.txt");
    TFileInfo same = current;
    EXPECT_FALSE(StartsNewCycle(current, same));
    // Same path and same database: the changed id alone, -2 to 12, has to start the new cycle.
    TFileInfo written = current;
    written.FileID = 12;
    EXPECT_TRUE(StartsNewCycle(current, written));
    TFileInfo otherDb = current;
    otherDb.ServerID = 2;
    EXPECT_TRUE(StartsNewCycle(current, otherDb));
    TFileInfo empty;
    // Two empty records are equal in every field and still start a new cycle, so equality alone
    // does not mean that the same document is shown.
    EXPECT_TRUE(StartsNewCycle(empty, empty));
    EXPECT_EQ(PageTabText(2), Message114 + " 2");
}

TEST(PreviewCycleTest, AnExplorerFileIsNamedByItsPathUnlessAProposalIsShown)
{
    // The explorer's record carries database -1 and the pane's cached id (0 not looked up,
    // -1 not filed, above 0 filed); the shown record has the default database's ids.
    const auto rec = [](int32_t server, int32_t file, const char* path = "/d/lied.mp3") {
        TFileInfo r;
        r.ServerID = server;
        r.FileID = file;
        r.FullPath = QString::fromLatin1(path);
        return r;
    };
    // With database -1 in the request the ids are not compared, only the paths: 1/12 against -1/0
    // stays in the cycle. The exception is a shown proposal (-2), whose page has no content; once
    // the file is written, the request with id 0 must replace it. A request with a real database
    // compares ids again, so 1/-1 to 1/12 is new.
    const struct {
        const char* what;
        TFileInfo current;
        TFileInfo requested;
        bool newCycle;
    } cases[] = {
        {"looked up and filed", rec(1, 12), rec(-1, 0), false},
        {"looked up, not filed", rec(1, -1), rec(-1, 0), false},
        {"cached id of the filed file", rec(1, 12), rec(-1, 12), false},
        {"no default database", rec(-1, -1), rec(-1, 0), false},
        {"a result's record of the same path", rec(2, 7), rec(-1, -1), false},
        {"another file", rec(1, 12), rec(-1, 0, "/d/other.mp3"), true},
        {"the proposal written under its path", rec(-1, -2), rec(-1, 0), true},
        {"the proposal itself again", rec(-1, -2), rec(-1, -2), false},
        {"a database record after the explorer's", rec(1, -1), rec(1, 12), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StartsNewCycle(c.current, c.requested), c.newCycle);
    }
}

TEST(TextPreviewTest, HtmlByItsTypeOtherTextDecodedAndBytesRefused)
{
    using K = TTextPreview::TKind;
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* name;
        K kind;
        QString text;
    };
    // The literals are split before "e" because a hex escape would take it as a further digit.
    // Bytes FC DF are not valid UTF-8, which leads to Windows-1252, and 0x80 is the euro sign
    // there but not in Latin-1. The arrays with zero bytes need their explicit length, or they
    // would end at the first zero.
    const Case cases[] = {
        {"html", "<html><body><p>Hallo</p></body></html>", "a.htm", K::Html, "<html><body><p>Hallo</p></body></html>"},
        // The name decides first: a text file that holds markup shows as text.
        {"markup in a text file", "<!DOCTYPE html><html><p>x</p></html>", "a.txt", K::Plain, ""},
        {"html by its contents", "<!DOCTYPE html><html><p>x</p></html>", "page", K::Html, ""},
        {"utf-8", "Gr\xC3\xBC\xC3\x9F" "e", "a.txt", K::Plain, QStringLiteral("Grüße")},
        {"windows-1252", "Gr\xFC\xDF" "e \x80", "a.txt", K::Plain, QStringLiteral("Grüße €")},
        {"utf-16", QByteArray("\xFF\xFEH\0i\0", 6), "a.txt", K::Plain, QStringLiteral("Hi")},
        {"binary", QByteArray("MZ\0\0\x90\0binary", 12), "a.txt", K::Binary, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TTextPreview p = TextPreviewOf(c.bytes, QString::fromLatin1(c.name), false);
        EXPECT_EQ(p.Kind, c.kind);
        // An empty expected text means that only the kind is checked for this case.
        if (!c.text.isEmpty()) {
            EXPECT_EQ(p.Text, c.text);
        }
    }
}

TEST(TextPreviewTest, ReadsAtMostTheLimit)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/big.txt";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 1023 letters and a newline make 1024 bytes, and 9 * 1024 such lines make 9 MiB, which has to
    // stay above kTextPreviewLimit. The text is pure ASCII, so one byte is one character and the
    // text's size can be compared with the limit.
    const QByteArray line(1023, 'a');
    for (int i = 0; i < 9 * 1024; ++i)
        f.write(line + '\n');
    // Closing writes out the buffered rest before the loader opens the same path.
    f.close();
    const TTextPreview p = LoadTextPreview(path);
    EXPECT_EQ(p.Kind, TTextPreview::TKind::Plain);
    EXPECT_TRUE(p.Truncated);
    EXPECT_EQ(p.Text.size(), kTextPreviewLimit);
    EXPECT_EQ(LoadTextPreview(dir.path() + "/none.txt").Kind, TTextPreview::TKind::Unreadable);
}

TEST(TextPreviewTest, ResourcesAreLocalFilesOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(kvtest::WriteTextFile(dir.path() + "/img/a.png", "png"));
    const QString folder = dir.path();
    EXPECT_EQ(LocalResourcePath(QUrl("img/a.png"), folder), folder + "/img/a.png");
    // A full file URL ignores the folder, hence the unrelated "/x".
    EXPECT_EQ(LocalResourcePath(QUrl::fromLocalFile(folder + "/img/a.png"), "/x"), folder + "/img/a.png");
    for (const char* remote : {"http://127.0.0.1/a.png", "https://example.org/a.png", "//127.0.0.1/a.png",
                               "file://server/share/a.png", "ftp://h/a.png", "data:image/png;base64,AAAA"}) {
        SCOPED_TRACE(remote);
        EXPECT_TRUE(LocalResourcePath(QUrl(QString::fromLatin1(remote)), folder).isEmpty());
    }
    EXPECT_EQ(LoadLocalResource(QUrl("img/a.png"), folder), "png");
    EXPECT_TRUE(LoadLocalResource(QUrl("img"), folder).isEmpty()); // a folder
    // Only a bare fragment counts as a jump within the page; a file name in front of it makes it
    // another document.
    EXPECT_TRUE(IsInPageAnchor(QUrl("#kapitel")));
    EXPECT_FALSE(IsInPageAnchor(QUrl("other.htm#kapitel")));
    EXPECT_FALSE(IsInPageAnchor(QUrl("javascript:alert(1)")));
}

TEST(PagePictureTest, CountsTiffPagesAndDecodesOneAtATime)
{
    QTemporaryDir dir;
    const QString tif = dir.path() + "/three.tif";
    // Each page has its own size and colour, so a page taken from the wrong position shows up.
    ASSERT_TRUE(kvtest::WriteTiffPages(tif, {{QSize(30, 20), Qt::red}, {QSize(40, 10), Qt::green},
                                             {QSize(10, 10), Qt::blue}}));
    ASSERT_EQ(PicturePageCount(tif), 3);
    const TPagePicture pages(tif, 3);
    EXPECT_EQ(pages.Page(2).size(), QSize(40, 10));
    EXPECT_EQ(QColor(pages.Page(2).pixel(0, 0)), QColor(Qt::green));
    EXPECT_EQ(pages.Page(3).size(), QSize(10, 10));
    // Pages count from 1, so 0 and 4 both lie outside the three pages and give a null image.
    EXPECT_TRUE(pages.Page(4).isNull());
    EXPECT_TRUE(pages.Page(0).isNull());
    // Other pictures have one page.
    QImage(5, 5, QImage::Format_RGB32).save(dir.path() + "/a.png");
    EXPECT_EQ(PicturePageCount(dir.path() + "/a.png"), 1);
}

TEST(PictureLoadTest, APictureAboveTheMemoryLimitFailsLikeADamagedOne)
{
    // A BMP header that promises 30000 x 30000 pixels of 32 bits (3.6 GB), and nothing more.
    QByteArray bmp(54, '\0');
    // Writes the low byte first, as BMP stores its numbers: 30000 is 0x7530 and becomes 30 75 00
    // 00.
    const auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // File size and pixel offset are both 54, the 14-byte file header plus the 40-byte info
    // header; width and height follow. Bytes 26 and 28 are the low bytes of the 16-bit plane count
    // and bit depth, whose high bytes stay zero.
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, 30000);
    put32(22, 30000);
    bmp[26] = 1;
    bmp[28] = 32;
    QTemporaryDir dir;
    ASSERT_TRUE(kvtest::WriteTextFile(dir.path() + "/huge.bmp", bmp));
    QString error;
    EXPECT_TRUE(LoadPicture(dir.path() + "/huge.bmp", &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

TEST(PcxCodecTest, ReadsPaletteAndTruecolourPicturesThroughTheImageReaders)
{
    QTemporaryDir dir;
    struct Case {
        const char* what;
        bool palette, rle;
    };
    for (const Case c : {Case{"palette rle", true, true}, Case{"palette plain", true, false},
                         Case{"rgb rle", false, true}, Case{"rgb plain", false, false}}) {
        SCOPED_TRACE(c.what);
        // Three different channel values reveal swapped planes. In the run-length form 200 (0xC8)
        // has its top two bits set, so it cannot stand as a literal byte and has to be written as
        // a run.
        const QColor colour(200, 100, 50);
        const QByteArray bytes = kvtest::EncodePcx(QSize(13, 7), colour, c.palette, c.rle);
        QImage image;
        ASSERT_TRUE(DecodePcx(bytes, image));
        EXPECT_EQ(image.size(), QSize(13, 7));
        // The last pixel of the last row is the one that goes wrong if lines or runs drift.
        EXPECT_EQ(QColor(image.pixel(12, 6)), colour);
        // Every picture load of the program reads it, by name or by its contents.
        const QString path = dir.path() + "/x.pcx";
        ASSERT_TRUE(kvtest::WriteTextFile(path, bytes));
        EXPECT_EQ(LoadPicture(path).size(), QSize(13, 7));
        ASSERT_TRUE(kvtest::WriteTextFile(dir.path() + "/noext", bytes));
        EXPECT_EQ(LoadPicture(dir.path() + "/noext").size(), QSize(13, 7));
    }
    EXPECT_TRUE(QImageReader::supportedImageFormats().contains("pcx"));
}

TEST(PcxCodecTest, DamagedAndHostileFilesFailLikeDamagedOnes)
{
    const QByteArray good = kvtest::EncodePcx(QSize(8, 8), Qt::red, false, true);
    // The copies share their data until the first write, so changing one leaves good and the
    // others as they are.
    QByteArray huge = good;
    huge[8] = char(0xFF);
    huge[9] = char(0xFF);
    huge[10] = char(0xFF);
    huge[11] = char(0xFF); // 65536 x 65536
    QByteArray badPlanes = good;
    // The header's plane count; two planes match neither the palette form nor the true-colour
    // form.
    badPlanes[65] = 2;
    QByteArray shortLine = good;
    // Bytes 66 and 67 hold the bytes per line, low byte first: one byte cannot carry 8 pixels of 8
    // bits.
    shortLine[66] = 1;
    shortLine[67] = 0;
    QByteArray inverted = good;
    // The right edge becomes 0 and the left edge 5, so the width would be 0 - 5 + 1 = -4.
    inverted[8] = 0;
    inverted[4] = 5;
    // 100 bytes end inside the 128-byte header; 140 leave the header whole but only 12 bytes of
    // picture data. The 200 letters are longer than a header, so they must be refused for their
    // contents and not for their length.
    const QByteArray cases[] = {good.left(100), good.left(140), huge, badPlanes, shortLine, inverted,
                                QByteArray(200, 'x')};
    for (const QByteArray& c : cases) {
        QImage image;
        QString error;
        EXPECT_FALSE(DecodePcx(c, image, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(image.isNull());
    }
}

} // namespace

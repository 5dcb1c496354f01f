// Preview kinds of file types, scan extensions and fitting a picture.
#include "TestEnvironment.h"
#include "common/ImageFit.h"
#include "common/PreviewKinds.h"
#include "common/Settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct AutoExtGuard {
    QString saved = Optionen.AutoExt;
    ~AutoExtGuard() { Optionen.AutoExt = saved; }
};

TEST(PreviewKindTest, DefaultAutoExt)
{
    AutoExtGuard guard;
    // Taken from a fresh record, so the test sees the built-in list whatever an earlier test left
    // behind.
    Optionen.AutoExt = TOptionen().AutoExt;
    // 1 is a picture, 3 is sound, 2 is any other listed type and 0 is not listed. The leading dot
    // is optional and letter case does not count.
    struct Case {
        const char* ext;
        int kind;
    } cases[] = {
        {".jpg", 1}, {"jpg", 1}, {"JPEG", 1}, {".bmp", 1}, {".gif", 1}, {".pcx", 1},
        {"MP3", 3},  {".wav", 3}, {".Wav", 3},
        {".htm", 2}, {"html", 2}, {".txt", 2},
        {".doc", 0}, {"", 0}, {".", 0}, {".png", 0}, // png is a picture but not in AutoExt
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewKind(c.ext), c.kind) << c.ext;
}

TEST(PreviewKindTest, FollowsTheSetting)
{
    AutoExtGuard guard;
    // "doc" becomes kind 2 just by being listed, while "jpg" drops to 0 although it is a picture:
    // the list decides first, the type second.
    Optionen.AutoExt = "png;mp3;doc";
    EXPECT_EQ(PreviewKind(".png"), 1);
    EXPECT_EQ(PreviewKind(".doc"), 2);
    EXPECT_EQ(PreviewKind(".jpg"), 0);
    Optionen.AutoExt = "";
    EXPECT_EQ(PreviewKind(".mp3"), 0);
}

TEST(ExtInListTest, TokensIgnoreCaseAndOnlyTheFirst255Count)
{
    QStringList many;
    // Builds e1 to e256, one token more than the limit, so e255 is the last that is found.
    for (int i = 1; i <= 256; ++i)
        many << QString("e%1").arg(i);
    const QString list = many.join(';');
    // "ht" is only part of a token and does not match. An empty extension is never found, not even
    // in "a;;b", which has an empty token.
    struct Case {
        QString ext, list;
        bool in;
    } cases[] = {
        {"txt", "txt;htm", true}, {"HTM", "txt;htm", true}, {"ht", "txt;htm", false},
        {"", "txt;htm", false},   {"", "a;;b", false},      {"x", "", false},
        {"e255", list, true},     {"e256", list, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtInList(c.ext, c.list), c.in) << c.ext.toStdString();
}

TEST(IsPreviewKindTest, NeedsTheKindAndAnExistingFile)
{
    AutoExtGuard guard;
    Optionen.AutoExt = TOptionen().AutoExt;
    QTemporaryDir dir;
    const QString song = dir.path() + "/song.MP3";
    // Three bytes are no playable song; the kind comes from the name alone and the file only has
    // to exist.
    ASSERT_TRUE(kvtest::WriteTextFile(song, "ID3"));
    EXPECT_TRUE(IsPreviewKind(song, 3));
    EXPECT_FALSE(IsPreviewKind(song, 1));
    EXPECT_FALSE(IsPreviewKind(dir.path() + "/missing.mp3", 3));
    // An empty extension has kind 0, so the kinds would agree here, but an empty path names no
    // file.
    EXPECT_FALSE(IsPreviewKind("", 0));
}

TEST(ScanFileExtTest, FormatNumbers)
{
    const std::pair<int, const char*> cases[] = {{1, ".bmp"}, {2, ".jpg"}, {3, ".tif"}, {4, ".pcx"},
                                                 {0, ""},     {5, ""},     {-1, ""}};
    for (const auto& [format, ext] : cases)
        EXPECT_EQ(ScanFileExt(format), ext) << format;
}

TEST(FitImageTest, ScalesDownOrCentres)
{
    // The picture is scaled when one side is larger than the parent: 1000x500 in 400x400 becomes
    // 400 x 500*400/1000 = 200. The position comes from the client: (400-200)/2 = 100. In the row
    // with client 250x150 the size 100x100 fits the parent, but left is (250-100)/2 = 75. A
    // negative offset such as (20-50)/2 becomes 0.
    struct Case {
        QSize picture, parent, client;
        QRect geometry;
        bool stretch;
    } cases[] = {
        {{1000, 500}, {400, 400}, {400, 400}, {0, 100, 400, 200}, true},
        {{500, 1000}, {400, 400}, {400, 400}, {100, 0, 200, 400}, true},
        {{200, 100}, {400, 400}, {400, 400}, {100, 150, 200, 100}, false},
        {{400, 400}, {400, 400}, {400, 400}, {0, 0, 400, 400}, false},   // equal is not larger
        {{401, 400}, {400, 400}, {400, 400}, {0, 0, 400, 399}, true},    // 400*400/401 truncated
        {{300, 700}, {400, 400}, {400, 400}, {114, 0, 171, 400}, true},  // no float loss: 400, not 399
        {{201, 101}, {400, 400}, {400, 300}, {99, 99, 201, 101}, false}, // odd halves round down
        {{300, 300}, {200, 100}, {250, 150}, {75, 25, 100, 100}, true},  // client larger than parent
        {{100, 100}, {50, 50}, {20, 20}, {0, 0, 50, 50}, true},          // client smaller: at 0
        {{0, 0}, {400, 400}, {400, 400}, {200, 200, 0, 0}, false},
        {{0, 800}, {400, 400}, {400, 400}, {200, 0, 0, 400}, true},
        {{100, 100}, {0, 0}, {0, 0}, {0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        const TImageFit fit = FitImage(c.picture, c.parent, c.client);
        EXPECT_EQ(fit.geometry, c.geometry) << c.picture.width() << "x" << c.picture.height();
        EXPECT_EQ(fit.stretch, c.stretch) << c.picture.width() << "x" << c.picture.height();
        // Exactly one of the two flags is set: a picture is either stretched or centred.
        EXPECT_EQ(fit.center, !c.stretch) << c.picture.width() << "x" << c.picture.height();
    }
}

} // namespace

// Reading TIFF pages as the standard tools write and read them: files made with ImageMagick,
// netpbm and libtiff's tools (tiles, alpha of every kind, orientation tags, several pages), read
// from memory (a scan) and from the file (the preview), and by ImageMagick; all must agree on
// every sample.
#include "common/PictureLoad.h"
#include "common/TiffPages.h"

#include "StandardTools.h"
#include "TestEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace {

using kvtest::TNetpbm;

// One run of a command-line tool. Without "{out}" there are two possibilities, which Make tells
// apart: the tool prints the new file on its standard output, or it prints nothing and has changed
// the input file in place.
struct TStep {
    QString tool;
    QString package;
    QStringList args; // "{in}": the file so far; "{out}": the file this step makes (else its output)
};

struct TTiffRecipe {
    const char* name;
    const char* source; // the picture the first step starts from (see Source)
    std::vector<TStep> steps;
    // Counted from 1, as TiffPage and LoadPicturePage count; ImageMagick's index in the test is
    // one less.
    int page = 1;
};

// convert works through its arguments in order, so the options must stand between the file it
// reads and the file it writes.
TStep Magick(QStringList args)
{
    return {QStringLiteral("convert"), QStringLiteral("imagemagick"), QStringList{QStringLiteral("{in}")} + args + QStringList{QStringLiteral("{out}")}};
}
// tiffcp wants its options before the file names, with the output last.
TStep TiffCp(QStringList args)
{
    return {QStringLiteral("tiffcp"), QStringLiteral("libtiff-tools"), args + QStringList{QStringLiteral("{in}"), QStringLiteral("{out}")}};
}
// tiffset changes its file in place, so there is no "{out}", and Make goes on with the same file.
TStep TiffSet(int tag, QStringList values)
{
    return {QStringLiteral("tiffset"), QStringLiteral("libtiff-tools"),
            QStringList{QStringLiteral("-s"), QString::number(tag)} + values + QStringList{QStringLiteral("{in}")}};
}
// pamtotiff prints the TIFF on its standard output, so there is no "{out}" here either, and Make
// stores what was printed.
TStep PamToTiff(QStringList args = {})
{
    return {QStringLiteral("pamtotiff"), QStringLiteral("netpbm"), args + QStringList{QStringLiteral("{in}")}};
}

const QStringList kPlain{QStringLiteral("-compress"), QStringLiteral("none")};
// Sets how ImageMagick marks the alpha channel: "associated" means colours stored already
// multiplied by alpha, "unassociated" means colours stored as they are.
QStringList Alpha(const char* kind)
{
    return kPlain + QStringList{QStringLiteral("-define"), QStringLiteral("tiff:alpha=%1").arg(QLatin1String(kind))};
}
const QStringList kTiles16{QStringLiteral("-t"), QStringLiteral("-w"), QStringLiteral("16"), QStringLiteral("-l"), QStringLiteral("16")};

// The rows vary the layout (tiles), the compression, the kind of alpha, the orientation and the
// page. For "unstated", tag 338 is set with a count of 1 and the value 0. The last row names
// "{in}" twice, so tiffcp makes a file of two equal pages, and the second is read.
std::vector<TTiffRecipe> Recipes()
{
    // Orientation 3 puts the first row at the bottom and the first column at the right, a half
    // turn. Rows further down use 2, mirrored left to right, and 4, mirrored top to bottom.
    const TStep orientBottomRight = TiffSet(274, {QStringLiteral("3")});
    // pamtotiff writes a palette for few colours unless told otherwise.
    const TStep rgb = PamToTiff({QStringLiteral("-truecolor")});
    return {
        {"rgb tiled, plain", "rgb8", {rgb, TiffCp(kTiles16)}},
        {"grey tiled, plain", "grey8", {PamToTiff(), TiffCp(kTiles16)}},
        {"grey 16 bits tiled, plain", "grey16", {PamToTiff(), TiffCp(kTiles16)}},
        {"palette tiled, plain", "few", {PamToTiff(), TiffCp(kTiles16)}},
        {"rgb tiled, deflate", "rgb8", {rgb, TiffCp(kTiles16 + QStringList{QStringLiteral("-c"), QStringLiteral("zip")})}},
        {"rgb alpha tiled, plain", "rgba8", {Magick(Alpha("unassociated")), TiffCp(kTiles16)}},
        {"grey alpha unassociated", "ga8", {Magick(Alpha("unassociated"))}},
        {"grey alpha unassociated, 16 bits", "ga16", {Magick(Alpha("unassociated"))}},
        {"grey alpha associated", "ga8", {Magick(Alpha("associated"))}},
        {"grey alpha associated, 16 bits", "ga16", {Magick(Alpha("associated"))}},
        {"grey alpha unstated", "ga8", {Magick(Alpha("unassociated")), TiffSet(338, {QStringLiteral("1"), QStringLiteral("0")})}},
        {"grey alpha tiled", "ga8", {Magick(Alpha("unassociated")), TiffCp(kTiles16)}},
        {"rgb alpha unassociated", "rgba8", {Magick(Alpha("unassociated"))}},
        {"rgb alpha associated", "rgba8", {Magick(Alpha("associated"))}},
        {"rgb alpha unassociated, 16 bits", "rgba16", {Magick(Alpha("unassociated"))}},
        {"rgb alpha unstated", "rgba8", {Magick(Alpha("unassociated")), TiffSet(338, {QStringLiteral("1"), QStringLiteral("0")})}},
        {"grey turned by its orientation tag", "grey8", {PamToTiff(), orientBottomRight}},
        {"rgb turned by its orientation tag", "rgb8", {rgb, orientBottomRight}},
        {"palette turned by its orientation tag", "few", {PamToTiff(), orientBottomRight}},
        {"rgb tiled, turned", "rgb8", {rgb, TiffCp(kTiles16), TiffSet(274, {QStringLiteral("2")})}},
        {"grey alpha turned", "ga8", {Magick(Alpha("unassociated")), TiffSet(274, {QStringLiteral("4")})}},
        {"rgb lzw, second page", "rgb8", {rgb, {QStringLiteral("tiffcp"), QStringLiteral("libtiff-tools"),
            {QStringLiteral("-c"), QStringLiteral("lzw"), QStringLiteral("{in}"), QStringLiteral("{in}"), QStringLiteral("{out}")}}}, 2},
    };
}

// The pictures the recipes start from: 37 by 21 (tiles of 16 do not fit evenly), every sample
// different along a line.
QByteArray Source(const QByteArray& kind)
{
    // With tiles of 16 this makes three columns and two rows of tiles. The last column has only 5
    // pixels of picture (37 - 32) and the last row 5 lines (21 - 16), so the padding must be cut
    // off.
    const int w = 37, h = 21;
    int depth = 3, max = 255;
    QByteArray type = "RGB";
    // Starts from RGB and changes depth and type by the beginning of the name. "rgb8", "rgb16" and
    // "few" match neither this test nor the next and keep three samples.
    if (kind.startsWith("grey") || kind.startsWith("ga"))
        depth = kind.startsWith("ga") ? 2 : 1, type = kind.startsWith("ga") ? "GRAYSCALE_ALPHA" : "GRAYSCALE";
    if (kind.startsWith("rgba"))
        depth = 4, type = "RGB_ALPHA";
    if (kind.endsWith("16"))
        max = 65535;
    std::vector<uint16_t> samples;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int s = 0; s < depth; ++s) {
                // The step of 50 between the samples of a pixel shows swapped channels: the pixel
                // at (1, 0) gets 7, 57 and 107.
                int v = (x * 7 + y * 11 + s * 50) % 256;
                // Blocks of 5 by 4 pixels in at most six colours, few enough for pamtotiff to
                // write a palette. The largest sample is 5 * 40 + 2 * 10 = 220.
                if (kind == "few")
                    v = ((x / 5 + y / 4) % 6) * 40 + s * 10;
                const bool alpha = (depth == 2 && s == 1) || (depth == 4 && s == 3);
                if (alpha)
                    v = 15 + (x * 23 + y * 5) % 241; // never 0, often far from 255
                // Multiplying by 257 repeats the byte in both halves, so 1 becomes 257. Adding x
                // makes the low byte differ from the high one, which shows a reader that keeps
                // only 8 of the 16 bits.
                samples.push_back(uint16_t(max > 255 ? v * 257 + x : v));
            }
    return kvtest::MakePam(w, h, depth, max, type, samples);
}

// Runs the recipe's steps in folder; the bytes of the last file.
QByteArray Make(const TTiffRecipe& recipe, const QString& folder)
{
    // From here on, current names the file that the next step reads.
    QString current = folder + QStringLiteral("/source.pam");
    if (!kvtest::WriteTextFile(current, Source(recipe.source)))
        return {};
    int n = 0;
    for (const TStep& step : recipe.steps) {
        // A new name for each step (step1.tif, step2.tif), so that no tool writes over the file it
        // is reading.
        const QString out = folder + QStringLiteral("/step%1.tif").arg(++n);
        QStringList args;
        // A placeholder is replaced only where it is the whole argument, and as often as it
        // occurs.
        for (const QString& a : step.args)
            args << (a == QLatin1String("{in}") ? current : a == QLatin1String("{out}") ? out : a);
        const kvtest::TToolRun run = kvtest::RunStandardTool(step.tool, step.package, args, {}, folder);
        // A tool that did not run gives empty bytes, which the test reports as a failure of this
        // recipe.
        if (!run.Ran)
            return {};
        // Three ways on: a step with "{out}" made that file, printed output is stored under that
        // name, and otherwise current stays, as after tiffset.
        if (step.args.contains(QStringLiteral("{out}")))
            current = out;
        else if (!run.Out.isEmpty() && kvtest::WriteTextFile(out, run.Out))
            current = out;
    }
    return kvtest::ReadTextFile(current);
}

// True when the page's alpha is associated (stored premultiplied), where both readers divide
// and may round apart.
bool Premultiplied(const QString& info) { return info.contains(QStringLiteral("assoc-alpha")) && !info.contains(QStringLiteral("unassoc")); }

struct TDifferences {
    // Counts pixels, not samples: a pixel with three wrong colours adds one.
    int count = 0;
    std::string first; // the first of them, described
};

// The pixels where ours differs from ImageMagick's reading (colours by slack, scaled up where
// the alpha is small).
TDifferences Differences(const QImage& ours, const TNetpbm& theirs, int slack)
{
    TDifferences d;
    // The bounds come from ImageMagick's picture, so the caller must have checked that both sizes
    // agree.
    for (int y = 0; y < theirs.Height; ++y)
        for (int x = 0; x < theirs.Width; ++x) {
            const QRgba64 c = ours.pixelColor(x, y).rgba64();
            // Dividing by a small alpha enlarges a rounding error, so the tolerance grows as alpha
            // falls. With a slack of 258, full alpha (65535 >> 8 = 255) allows 258, and half alpha
            // (32768 >> 8 = 128) allows 513. std::max avoids a division by zero for alpha below
            // 256.
            const int alpha = theirs.At(x, y, 3);
            // Where nothing shows, a colour is no reading.
            const int colourSlack = alpha == 0 ? 65535 : slack * 255 / std::max(1, alpha >> 8);
            // Same order as the samples of the PAM picture, red, green, blue and alpha, so one
            // index serves both.
            const int mine[4] = {c.red(), c.green(), c.blue(), c.alpha()};
            bool same = true;
            // Alpha itself gets no tolerance. With a slack of 0 the colours must match exactly as
            // well, except where alpha is 0.
            for (int s = 0; s < 4; ++s)
                same = same && std::abs(mine[s] - theirs.At(x, y, s)) <= (s == 3 ? 0 : colourSlack);
            // One described pixel is enough to find the cause; the count tells how far it spreads.
            if (!same && d.first.empty())
                d.first = QStringLiteral("(%1,%2): ours %3,%4,%5,%6, ImageMagick's %7,%8,%9,%10")
                              .arg(x).arg(y).arg(mine[0]).arg(mine[1]).arg(mine[2]).arg(mine[3])
                              .arg(theirs.At(x, y, 0)).arg(theirs.At(x, y, 1)).arg(theirs.At(x, y, 2)).arg(alpha)
                              .toStdString();
            d.count += !same;
        }
    return d;
}

TEST(TiffToolReadingTest, EveryRecipeReadsAsImageMagickReadsIt)
{
    int agree = 0;
    const std::vector<TTiffRecipe> recipes = Recipes();
    for (const TTiffRecipe& recipe : recipes) {
        SCOPED_TRACE(recipe.name);
        // A folder for each recipe, because Make uses the same file names every time.
        QTemporaryDir dir;
        const QByteArray tiff = Make(recipe, dir.path());
        ASSERT_FALSE(tiff.isEmpty());
        const QString file = dir.filePath(QStringLiteral("made.tif"));
        ASSERT_TRUE(kvtest::WriteTextFile(file, tiff));
        // Needed only for its text, from which Premultiplied tells whether the colours are stored
        // multiplied by alpha.
        const kvtest::TToolRun info = kvtest::RunStandardTool(QStringLiteral("tiffinfo"), QStringLiteral("libtiff-tools"), {file});
        // TrueColorAlpha at 16 bits makes grey and palette pictures come out with four samples per
        // pixel too, so one comparison fits them. The number in brackets counts pages from 0.
        const kvtest::TToolRun read = kvtest::RunStandardTool(
            QStringLiteral("convert"), QStringLiteral("imagemagick"),
            {QStringLiteral("%1[%2]").arg(file).arg(recipe.page - 1), QStringLiteral("-depth"), QStringLiteral("16"),
             QStringLiteral("-type"), QStringLiteral("TrueColorAlpha"), QStringLiteral("pam:-")});
        const TNetpbm theirs = kvtest::ReadNetpbm(read.Out);
        // Differences reads sample 3 as alpha and compares on the 16-bit scale, so any other
        // layout must end the test here.
        ASSERT_EQ(theirs.Depth, 4) << read.Err.toStdString();
        ASSERT_EQ(theirs.MaxValue, 65535);

        // On the 16-bit scale one step of an 8-bit sample is 257, so 258 lets two readers round to
        // neighbouring steps. Pages without associated alpha involve no division and must match
        // exactly.
        const int slack = Premultiplied(QString::fromUtf8(info.Out)) ? 258 : 0;
        bool same = true;
        for (const bool fromFile : {false, true}) {
            SCOPED_TRACE(fromFile ? "read from the file" : "read from memory");
            QString error;
            // The same bytes by two routes: as a file on disk and as an array in memory.
            const QImage ours = fromFile ? LoadPicturePage(file, recipe.page, &error) : TiffPage(tiff, recipe.page, &error);
            // A recorded failure and not an ASSERT, so that the other route is still tried and the
            // remaining recipes run.
            if (ours.isNull()) {
                ADD_FAILURE() << "not read: " << error.toStdString();
                same = false;
                continue;
            }
            ASSERT_EQ(ours.size(), QSize(theirs.Width, theirs.Height));
            const TDifferences d = Differences(ours, theirs, slack);
            EXPECT_EQ(d.count, 0) << d.first;
            same = same && d.count == 0;
        }
        // A recipe counts once, and only if both routes read it as ImageMagick does.
        agree += same;
    }
    // Only a summary for the log; the result of the test rests on the checks above. An ASSERT that
    // fails in the loop leaves the test before this line.
    std::cout << "TIFF: " << agree << " of " << recipes.size() << " recipes read as ImageMagick reads them\n";
}

} // namespace

// Reading PCX pictures as netpbm writes them: every layout ppmtopcx makes, read by our decoder
// and by pcxtoppm, which must agree on every pixel.
#include "common/PcxCodec.h"
#include "common/PictureLoad.h"

#include "StandardTools.h"
#include "TestEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>

namespace {

using kvtest::RunStandardTool;
using kvtest::TNetpbm;

const QString kNetpbm = QStringLiteral("netpbm");

struct TPcxRecipe {
    const char* name;
    int colours;       // distinct colours of the source picture; 0: netpbm's standard palette
    QStringList args;  // ppmtopcx's arguments
    int bits, planes;  // the layout the file must have, so the recipe covers what it names
    bool blankPalette; // the header palette zeroed afterwards, as primitive writers leave it
};

std::vector<TPcxRecipe> Recipes()
{
    const QString packed = QStringLiteral("-packed");
    return {
        {"2 colours", 2, {}, 1, 1, false},
        {"3 colours", 3, {}, 1, 2, false},
        {"4 colours", 4, {}, 1, 2, false},
        {"5 colours", 5, {}, 1, 3, false},
        {"8 colours", 8, {}, 1, 3, false},
        {"16 colours", 16, {}, 1, 4, false},
        {"3 colours in 3 planes", 3, {QStringLiteral("-planes=3")}, 1, 3, false},
        {"8 colours in 4 planes", 8, {QStringLiteral("-planes=4")}, 1, 4, false},
        {"2 colours packed", 2, {packed}, 1, 1, false},
        {"4 colours packed", 4, {packed}, 2, 1, false},
        {"16 colours packed", 16, {packed}, 4, 1, false},
        {"standard palette", 0, {QStringLiteral("-stdpalette")}, 1, 4, false},
        {"8 colours as 8 bits", 8, {QStringLiteral("-8bit")}, 8, 1, false},
        {"200 colours", 200, {}, 8, 1, false},
        {"8 colours as 24 bits", 8, {QStringLiteral("-24bit")}, 8, 3, false},
        {"2 colours, header palette blank", 2, {}, 1, 1, true},
        {"8 colours, header palette blank", 8, {}, 1, 3, true},
        {"16 colours packed, header palette blank", 16, {packed}, 4, 1, true},
    };
}

// A 131 by 6 picture of the given number of colours: long runs on the left, every colour on
// the right, lines not a whole number of bytes in any layout.
QByteArray Source(int colours)
{
    std::vector<QRgb> palette;
    if (colours == 0) {
        // netpbm's own picture of the palette, in plain form: pamtopnm makes it raw.
        const TNetpbm standard = kvtest::ReadNetpbm(
            RunStandardTool(QStringLiteral("pamtopnm"), kNetpbm, {QStringLiteral("/usr/share/netpbm/pcxstd.ppm")}).Out);
        EXPECT_EQ(standard.Width * standard.Height, 16);
        for (int x = 0; x < standard.Width; ++x)
            palette.push_back(qRgb(standard.At(x, 0, 0), standard.At(x, 0, 1), standard.At(x, 0, 2)));
        if (palette.empty())
            palette.push_back(qRgb(0, 0, 0));
    } else {
        for (int i = 0; i < colours; ++i)
            palette.push_back(qRgb((i * 97 + 13) % 256, (i * 53 + 200) % 256, (i * 181 + 7) % 256));
    }
    const int width = 131, height = 6;
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb c = palette[size_t(x < 70 ? y : x + y) % palette.size()];
            rgb.insert(rgb.end(), {uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))});
        }
    return kvtest::MakePpm(width, height, rgb);
}

TEST(PcxToolReadingTest, EveryLayoutOfPpmtopcxReadsAsPcxtoppmReadsIt)
{
    int agree = 0;
    const std::vector<TPcxRecipe> recipes = Recipes();
    for (const TPcxRecipe& recipe : recipes) {
        SCOPED_TRACE(recipe.name);
        const kvtest::TToolRun made = RunStandardTool(QStringLiteral("ppmtopcx"), kNetpbm, recipe.args, Source(recipe.colours));
        ASSERT_TRUE(made.Ran);
        QByteArray pcx = made.Out;
        ASSERT_GT(pcx.size(), 128);
        EXPECT_EQ(int(uint8_t(pcx[3])), recipe.bits);
        EXPECT_EQ(int(uint8_t(pcx[65])), recipe.planes);
        if (recipe.blankPalette)
            pcx.replace(16, 48, QByteArray(48, '\0'));

        const kvtest::TToolRun read = RunStandardTool(QStringLiteral("pcxtoppm"), kNetpbm, {}, pcx);
        ASSERT_TRUE(read.Ran);
        const TNetpbm theirs = kvtest::ReadNetpbm(read.Out);
        ASSERT_GT(theirs.Width, 0);
        QImage ours;
        QString error;
        if (!DecodePcx(pcx, ours, &error)) {
            ADD_FAILURE() << "not read: " << error.toStdString();
            continue;
        }
        ASSERT_EQ(ours.size(), QSize(theirs.Width, theirs.Height));
        int wrong = 0;
        for (int y = 0; y < theirs.Height; ++y)
            for (int x = 0; x < theirs.Width; ++x)
                wrong += ours.pixel(x, y) != qRgb(theirs.At(x, y, 0), theirs.At(x, y, 1), theirs.At(x, y, 2));
        EXPECT_EQ(wrong, 0);
        agree += wrong == 0;
    }
    std::cout << "PCX: " << agree << " of " << recipes.size() << " recipes read as pcxtoppm reads them\n";
}

TEST(PcxToolReadingTest, ThePictureLoadReadsThePlanarLayouts)
{
    // The image readers pick the decoder by contents, so a planar file opens like any other.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("eight.pcx"));
    const kvtest::TToolRun made = RunStandardTool(QStringLiteral("ppmtopcx"), kNetpbm, {}, Source(8));
    ASSERT_TRUE(made.Ran);
    ASSERT_TRUE(kvtest::WriteTextFile(path, made.Out));
    QString error;
    const QImage read = LoadPicture(path, &error);
    ASSERT_FALSE(read.isNull()) << error.toStdString();
    EXPECT_EQ(read.size(), QSize(131, 6));
}

} // namespace

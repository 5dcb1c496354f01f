// The slide show's steps: wrap both ways, missing pictures skipped, one picture, none left.
#include "media/SlideNavigator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// pictures: one character per entry, 'p' an existing picture, '-' missing or no picture.
TSlideNavigator Nav(const std::string& pictures)
{
    return TSlideNavigator(static_cast<int>(pictures.size()), [pictures](int i) { return pictures[size_t(i)] == 'p'; });
}

TEST(SlideNavigator, Steps)
{
    struct TCase {
        const char* Pictures;
        int Current;
        int First, Last, Next, Previous, Forward, Back;
    };
    const TCase cases[] = {
        {"ppp", 0, 0, 2, 1, -1, 1, 2},
        {"ppp", 2, 0, 2, -1, 1, 0, 1},
        {"p-p", 0, 0, 2, 2, -1, 2, 2},
        {"-pp-", 2, 1, 2, -1, 1, 1, 1},
        {"-p-", 1, 1, 1, -1, -1, 1, 1},
        {"---", -1, -1, -1, -1, -1, -1, -1},
        {"", -1, -1, -1, -1, -1, -1, -1},
        {"pp", -1, 0, 1, 0, -1, 0, 1},
    };
    for (const TCase& c : cases) {
        const TSlideNavigator n = Nav(c.Pictures);
        SCOPED_TRACE(std::string(c.Pictures) + " at " + std::to_string(c.Current));
        EXPECT_EQ(n.FirstSlide(), c.First);
        EXPECT_EQ(n.LastSlide(), c.Last);
        EXPECT_EQ(n.NextSlide(c.Current), c.Next);
        EXPECT_EQ(n.PreviousSlide(c.Current), c.Previous);
        EXPECT_EQ(n.Forward(c.Current), c.Forward);
        EXPECT_EQ(n.Back(c.Current), c.Back);
    }
}

TEST(SlideNavigator, ShowsOnlyAnotherIndexInTheList)
{
    const TSlideNavigator n = Nav("ppp");
    EXPECT_TRUE(n.ShowsSlide(1, 0));
    EXPECT_FALSE(n.ShowsSlide(0, 0));
    EXPECT_FALSE(n.ShowsSlide(-1, 0));
    EXPECT_FALSE(n.ShowsSlide(3, 0));
}

// A file deleted meanwhile is skipped at the next step, since every step asks anew.
TEST(SlideNavigator, FilesDeletedMeanwhileAreSkipped)
{
    std::string pictures = "ppp";
    const TSlideNavigator n(3, [&pictures](int i) { return pictures[size_t(i)] == 'p'; });
    EXPECT_EQ(n.Forward(0), 1);
    pictures[1] = '-';
    EXPECT_EQ(n.Forward(0), 2);
}

} // namespace

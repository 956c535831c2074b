/*
 * Checks the averages and the number of levels of a mip chain on bitmaps small enough to work out
 * by hand.
 */
#include <gtest/gtest.h>

#include "platform/render/font_atlas.h"
#include "platform/render/mip_chain.h"

namespace fc::test {
namespace {

TEST(MipChain, EachLevelIsTheRoundedMeanOfTheOneAboveDownToOneTexel) {
    // 4 x 2, one channel: the levels are 2 x 1 and 1 x 1.
    const uint8_t pixels[] = {0, 10, 100, 200, 20, 30, 101, 201};
    const auto levels = MipChain(pixels, 4, 2, 1);
    ASSERT_EQ(levels.size(), 2u) << "a level missing or one too many";
    EXPECT_EQ(levels[0], (std::vector<uint8_t>{15, 151})) << "(0+10+20+30+2)/4, rounded";
    // (15 + 151) / 2 = 83; the level above has a single row, so only its two texels count.
    EXPECT_EQ(levels[1], (std::vector<uint8_t>{83})) << "made from the level above, not the top";
}

TEST(MipChain, TheFontsLevelsAreMadeOnlyForAPowerOfTwoBitmap) {
    FontAtlas font;
    font.width = 8;
    font.height = 4;
    font.coverage.assign(32, 255);
    MakeCoverageMips(font);
    EXPECT_EQ(font.coverageMips.size(), 3u) << "4 x 2, 2 x 1, 1 x 1";
    font.width = 6;
    font.coverage.assign(24, 255);
    // font still holds the three levels from the first call, so they must be cleared, not just
    // left unmade.
    MakeCoverageMips(font);
    EXPECT_TRUE(font.coverageMips.empty()) << "a bitmap that does not tile has no levels";
}

}  // namespace
}  // namespace fc::test

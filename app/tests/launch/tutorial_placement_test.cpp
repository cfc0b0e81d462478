// Where the tutorial popovers sit, against tables of window sizes, insets
// and panel heights.
#include "utils/geometry/tutorial_placement.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{
using namespace TutorialPlacement;

// The expected values fit 16 + (level + 0.5) * 311 / 3; level 1 gives 16 + 155.5 = 171.5. They are
// rounded to four decimals, hence the loose 1e-3, while the step between two levels is held to
// 1e-9.
TEST(TutorialPlacementTest, DifficultyArrowMovesByAThirdOf311)
{
    const double expected[] = {67.8333, 171.5, 275.1667};
    for (int level = 0; level < 3; ++level)
    {
        EXPECT_NEAR(difficultyArrowX(level), expected[level], 1e-3) << level;
    }
    EXPECT_NEAR(difficultyArrowX(1) - difficultyArrowX(0), 311.0 / 3.0, 1e-9);
}

// The gap under the box is max(0, y - 60): 60 gives 0, 61 gives 1 and 260 gives 200. The top stays
// at 0, so a larger y makes the box shorter instead of moving it.
TEST(TutorialPlacementTest, SummaryBottomIsYLess60NeverBelowTheArea)
{
    const QSizeF area(1000, 800);
    const struct
    {
        double y;
        double bottomGap;
    } cases[] = {{0, 0}, {60, 0}, {61, 1}, {260, 200}};
    for (const auto& c : cases)
    {
        const QRectF box = summaryBox(area, c.y);
        EXPECT_DOUBLE_EQ(area.height() - box.bottom(), c.bottomGap) << c.y;
        EXPECT_DOUBLE_EQ(box.width(), 340);
        EXPECT_DOUBLE_EQ(box.center().x(), 500);
        EXPECT_DOUBLE_EQ(box.top(), 0);
    }
}

// The inset is taken off the fixed distances of 44 and 50, down to 0. An inset of 20 leaves 24 and
// 30, one of 44 leaves 0 and 6. The box's height grows by the same gap, 290 + 24 = 314 for the
// first.
TEST(TutorialPlacementTest, PlaybackPopoversKeepTheirDistanceFromTheBottom)
{
    const QSizeF area(1000, 800);
    const struct
    {
        double inset;
        double pauseGap;
        double controlGap;
    } cases[] = {{0, 44, 50}, {20, 24, 30}, {44, 0, 6}, {50, 0, 0}, {80, 0, 0}};
    for (const auto& c : cases)
    {
        const QRectF pause = pauseBox(area, c.inset);
        EXPECT_DOUBLE_EQ(area.height() - pause.bottom(), c.pauseGap) << c.inset;
        EXPECT_DOUBLE_EQ(pause.height(), 290 + c.pauseGap);
        EXPECT_DOUBLE_EQ(pause.left(), 0);
        EXPECT_DOUBLE_EQ(pause.width(), 375);
        const QRectF control = playbackControlBox(area, c.inset);
        EXPECT_DOUBLE_EQ(area.height() - control.bottom(), c.controlGap) << c.inset;
        EXPECT_DOUBLE_EQ(control.height(), 290 + c.controlGap);
    }
}

// The centre is (width + 376) / 2, the middle between x = 376 and the right edge: 1000 gives 688.
// The bubbles are offsets from it, so at that width their left edges are 510, 626, 756 and 664.
TEST(TutorialPlacementTest, BubblesFromThePlayAreaCentre)
{
    const struct
    {
        double width;
        double centre;
    } cases[] = {{1000, 688}, {1376, 876}, {831, 603.5}};
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(playAreaCentre(c.width), c.centre);
        EXPECT_DOUBLE_EQ(tensionRodBubbleLeft(c.width), c.centre - 154 - 24);
        EXPECT_DOUBLE_EQ(songPassedBubbleLeft(c.width), c.centre + 154 - 240 + 24);
        EXPECT_DOUBLE_EQ(allTensionRodBubbleLeft(c.width), c.centre + 308 - 240);
        EXPECT_DOUBLE_EQ(progressBubbleLeft(c.width), c.centre - 24);
    }
}

// Four tabs share 375, 93.75 each, and the arrow's left edge is 12 before the tab's middle: 1.5 *
// 93.75 - 12 = 128.625 for tab 1.
TEST(TutorialPlacementTest, TabBarArrowPointsAtItsTab)
{
    const double expected[] = {34.875, 128.625, 222.375, 316.125};
    for (int tab = 0; tab < 4; ++tab)
    {
        EXPECT_DOUBLE_EQ(tabBarArrowX(tab), expected[tab]) << tab;
    }
}

// Only the tab-bar tour's box depends on the area, and only its height follows it; its width stays
// 375.
TEST(TutorialPlacementTest, FixedBoxes)
{
    EXPECT_EQ(practiceBox(), QRectF(0, 247, 375, 290));
    EXPECT_EQ(difficultyBox(), QRectF(0, 5, 375, 342));
    EXPECT_EQ(infoBox(), QRectF(0, 0, 375, 300));
    EXPECT_EQ(bottomTutorialBox(QSizeF(1000, 760)), QRectF(0, 0, 375, 760));
}

} // namespace
} // namespace kadenzo::test

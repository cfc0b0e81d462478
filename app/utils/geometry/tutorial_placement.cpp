/*
 * Turns fixed design offsets and the sizes passed in into popover boxes and the x positions of
 * arrows and bubbles. No state is kept. The bubble edges all build on the play area's centre, so a
 * change there moves them together.
 */
#include "utils/geometry/tutorial_placement.h"

#include <algorithm>

namespace kadenzo::TutorialPlacement
{

namespace
{
QRectF bottomLeft(QSizeF area, double base, double b)
{
    // b counts twice: it adds to the height and lifts the box. An 800 tall area with base 290 and
    // b 10 gives top 490, height 300, bottom 790.
    const double height = base + b;
    return {0, area.height() - b - height, kLeftColumn, height};
}
} // namespace

double difficultyArrowX(int level)
{
    return (level + 0.5) * 311.0 / 3.0 + 16.0;
}

double tabBarArrowX(int tab)
{
    return (tab + 0.5) * kTabWidth - 12.0;
}

QRectF practiceBox()
{
    return {0, 247, kLeftColumn, 537 - 247};
}

QRectF difficultyBox()
{
    return {0, 5, kLeftColumn, 347 - 5};
}

QRectF infoBox()
{
    return {0, 0, kLeftColumn, 300};
}

QRectF summaryBox(QSizeF area, double y)
{
    // Below y = 60 the box takes the full height; y = 200 in an 800 tall area leaves 660.
    const double bottom = std::max(y - 60.0, 0.0);
    return {(area.width() - 340.0) / 2.0, 0, 340.0, std::max(0.0, area.height() - bottom)};
}

QRectF pauseBox(QSizeF area, double bottomInset)
{
    return bottomLeft(area, 290, std::max(44.0 - bottomInset, 0.0));
}

QRectF playbackControlBox(QSizeF area, double bottomInset)
{
    return bottomLeft(area, 290, std::max(50.0 - bottomInset, 0.0));
}

QRectF bottomTutorialBox(QSizeF area)
{
    return {0, 0, kLeftColumn, area.height()};
}

double playAreaCentre(double windowWidth)
{
    return kPlayAreaLeft + (windowWidth - kPlayAreaLeft) / 2.0;
}

double tensionRodBubbleLeft(double windowWidth)
{
    return playAreaCentre(windowWidth) - kRewardDisplayWidth / 4.0 - 24.0;
}

double songPassedBubbleLeft(double windowWidth)
{
    return playAreaCentre(windowWidth) + kRewardDisplayWidth / 4.0 - 240.0 + 24.0;
}

double allTensionRodBubbleLeft(double windowWidth)
{
    return playAreaCentre(windowWidth) + kRewardDisplayWidth / 2.0 - 240.0;
}

double progressBubbleLeft(double windowWidth)
{
    return playAreaCentre(windowWidth) - 24.0;
}

} // namespace kadenzo::TutorialPlacement

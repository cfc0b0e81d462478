#pragma once

#include <QRectF>
#include <QSizeF>

namespace kadenzo
{

// Where the tutorial popovers sit, in logical pixels of the dialog area
// (the window less its safe-area insets). The tab shell's column is 375
// wide with a 1-pixel divider, so the play area starts at x = 376. Pure.
namespace TutorialPlacement
{
constexpr double kLeftColumn = 375.0;
constexpr double kPlayAreaLeft = 376.0;
constexpr double kRewardDisplayWidth = 616.0;
constexpr double kTabWidth = 93.75;

// The arrow of the difficulty popover for level 0, 1, 2.
double difficultyArrowX(int level);
// The arrow of the tab-bar tour at tab t.
double tabBarArrowX(int tab);

QRectF practiceBox();   // the practice and perform popovers
QRectF difficultyBox(); // the three difficulty popovers
QRectF infoBox();
// The summary popovers: y is the distance from the area's bottom to the
// explained panel plus 10.
QRectF summaryBox(QSizeF area, double y);
// The pause popover (b = max(44 − inset, 0)) and the tempo, volume and loop
// popovers (b = max(50 − inset, 0)).
QRectF pauseBox(QSizeF area, double bottomInset);
QRectF playbackControlBox(QSizeF area, double bottomInset);
QRectF bottomTutorialBox(QSizeF area);

// The bubbles' left edges for a window `windowWidth` wide.
double playAreaCentre(double windowWidth);
double tensionRodBubbleLeft(double windowWidth);
double songPassedBubbleLeft(double windowWidth);
double allTensionRodBubbleLeft(double windowWidth);
double progressBubbleLeft(double windowWidth); // also the real-time feedback bubble
} // namespace TutorialPlacement

} // namespace kadenzo

#pragma once

#include "models/classes/midi.h"
#include "models/enums/colored_drum_kit_item_type.h"
#include "models/enums/play_along/tutorial_bubble_type.h"

#include <QList>
#include <QString>

#include <optional>

namespace kadenzo
{

class AppLocalizations;

// What the tutorial bubble says and where it stands over the highway,
// worked out without drawing. UI thread (texts from the current tables).
namespace HighwayTutorialBubbleLayout
{

// The introductory texts (tutorial1 to tutorial5).
bool isTutorial(TutorialBubbleType type);

// The pad a bubble note names; none for notes without one (37 among them).
std::optional<ColoredDrumKitItemType> padKindOf(std::int64_t note);

// The bubble's text for its type and notes.
QString text(TutorialBubbleType type, const QList<Midi>& notes, const AppLocalizations& texts);

// Where the bubble stands: its left edge from the view's left (m ≤ 3), or
// its right edge from the view's right, flipped (m > 3); the bottom edge
// 24 above the view's bottom, scaled by 0.7 about that bottom corner.
struct Placement
{
    bool flipped = false;
    double edge = 0.0; // left inset, or right inset when flipped
    int lane = 0;      // the highest target lane
};
// None without a target lane.
std::optional<Placement> placement(TutorialBubbleType type, const QList<Midi>& notes, double maxWidth);

constexpr double kBottomInset = 24.0;
constexpr double kScale = 0.7;
constexpr double kTutorialTextWidth = 200.0;

} // namespace HighwayTutorialBubbleLayout
} // namespace kadenzo

/*
 * Works out the tutorial bubble's wording and place from a bubble type and a list of notes,
 * keeping no state between calls. text() answers the fixed types directly and words the rest from
 * the number, pads and velocities of the notes, with padKindOf() giving the pads. placement()
 * reduces the notes to their highest lane and turns that into an inset from the left or right
 * edge. The two don't depend on each other, so they can be called in either order.
 */
#include "widgets/play_along/highway_tutorial_bubble_layout.h"

#include "app_localizations.h"
#include "models/classes/drum_notes.h"

#include <algorithm>

namespace kadenzo::HighwayTutorialBubbleLayout
{

// Decided by exclusion: a type added to the enum counts as introductory here, and placement() then
// puts it on lane 2 whatever its notes.
bool isTutorial(TutorialBubbleType type)
{
    return type != TutorialBubbleType::perfect && type != TutorialBubbleType::hitNow;
}

std::optional<ColoredDrumKitItemType> padKindOf(std::int64_t note)
{
    using K = ColoredDrumKitItemType;
    switch (note)
    {
    case 36:
        return K::kick;
    case 38:
        return K::snare;
    case 41:
        return K::lowFloorTom;
    case 42:
        return K::closedHiHat;
    case 43:
        return K::hiFloorTom;
    case 44:
        return K::hiHatPedal;
    case 45:
        return K::lowTom;
    case 46:
        return K::openHiHat;
    case 49:
        return K::crash1;
    case 50:
        return K::hiTom;
    case 51:
    case 53:
        return K::ride;
    case 52:
        return K::china;
    case 57:
        return K::crash2;
    default:
        return std::nullopt;
    }
}

namespace
{

// Gives an empty string for a missing kind; single() avoids that by falling back to the snare
// first.
QString padName(std::optional<ColoredDrumKitItemType> kind, const AppLocalizations& texts)
{
    return kind ? texts.templateText(QLatin1String(coloredDrumKitItemNameKey(*kind))) : QString();
}

QString single(const Midi& note, const AppLocalizations& texts)
{
    const QString name = padName(padKindOf(note.note).value_or(ColoredDrumKitItemType::snare), texts);
    // The two foot-played notes take the "play" wordings, the others the "hit" ones.
    const bool foot = note.note == 36 || note.note == 44;
    // Velocity 79 is soft, 80 to 110 normal, and 111 and up loud; text() splits pairs at the same
    // points.
    if (note.velocity < 80)
    {
        return foot ? texts.playSingleSoftTitle(name) : texts.hitSingleSoftTitle(name);
    }
    if (note.velocity <= 110)
    {
        return foot ? texts.playSingleNowTitle(name) : texts.hitSingleNowTitle(name);
    }
    return foot ? texts.playSingleLoudTitle(name) : texts.hitSingleLoudTitle(name);
}

} // namespace

QString text(TutorialBubbleType type, const QList<Midi>& notes, const AppLocalizations& texts)
{
    switch (type)
    {
    case TutorialBubbleType::tutorial1:
        return texts.hitSnareTitle();
    case TutorialBubbleType::tutorial2:
        return texts.learnCombineDrums();
    case TutorialBubbleType::tutorial3:
        return texts.learnCombineDrums2();
    case TutorialBubbleType::tutorial4:
        return texts.playContinuouslyTitle();
    case TutorialBubbleType::tutorial5:
        return texts.playOnTimeTitle();
    case TutorialBubbleType::perfect:
        return texts.hitPerfect();
    case TutorialBubbleType::hitNow:
        // Leaves the switch so that the notes decide the wording below.
        break;
    }
    if (notes.size() == 1)
    {
        return single(notes.constFirst(), texts);
    }
    if (notes.size() == 2)
    {
        // The first note's velocity speaks for the pair: 70 followed by 120 reads as soft. From 80
        // to 110 the strength is empty.
        const std::int64_t velocity = notes.constFirst().velocity;
        const QString strength = velocity < 80     ? texts.softTitle()
                                 : velocity >= 111 ? texts.loudNote()
                                                   : QString();
        return texts.hitSimultaneouslyTitle(padName(padKindOf(notes.constFirst().note), texts),
                                            padName(padKindOf(notes.constLast().note), texts), strength);
    }
    // Reached with no notes at all or with three or more.
    return texts.hitNowTitle();
}

std::optional<Placement> placement(TutorialBubbleType type, const QList<Midi>& notes, double maxWidth)
{
    // Stays empty when a type that depends on notes comes with none, which tells no target apart
    // from lane 0.
    std::optional<int> highest;
    if (isTutorial(type))
    {
        highest = 2;
    }
    else
    {
        for (const Midi& note : notes)
        {
            highest = std::max(highest.value_or(0), int(DrumNotes::laneOf(note.note)));
        }
    }
    if (!highest)
    {
        return std::nullopt;
    }
    const int m = *highest;
    const double x = (maxWidth - 375.0) / 2.0;
    Placement result;
    result.lane = m;
    result.flipped = m > 3;
    // The 375-wide area is centred in maxWidth, with x the margin on either side. For maxWidth
    // 575, x is 100: lane 2 gives 93.75 + 16 + 100 = 209.75 from the left, and lane 5, counted as
    // 7 - 5 = 2, gives the same 209.75 from the right.
    result.edge = m <= 3 ? m / 8.0 * 375.0 + 16.0 + x : (7 - m) / 8.0 * 375.0 + 16.0 + x;
    return result;
}

} // namespace kadenzo::HighwayTutorialBubbleLayout

#pragma once

#include "models/classes/drum_kit_item.h"

#include <QColor>
#include <QPointF>
#include <QString>

#include <array>

namespace kadenzo
{

// The kit pieces that the drum-kit walk-through explains, in index order.
enum class DrumKitExplanationItemType
{
    crash,
    highTom,
    midTom,
    ride,
    hiHat,
    snare,
    kick,
    floorTom,
};

constexpr int kDrumKitExplanationItemCount = 8;

// A piece's marker over the kit picture and its listening sample.
struct DrumKitExplanationItemSpec
{
    QPointF anchor; // added to the screen's offsets
    bool aboveKit;  // the label stands above the kit, else below it
    int lineLength; // the marker's line
    QColor color;   // of a coloured marker
    QString sample; // "assets/samples/…mp3"
};

namespace DrumKitExplanationItems
{
const std::array<DrumKitExplanationItemType, kDrumKitExplanationItemCount>& all();
const DrumKitExplanationItemSpec& spec(DrumKitExplanationItemType type);
// The colour of markers that are not coloured.
QColor plainColor();
// The piece that explains a kit item: by the item's kind, the snare for an
// item of no known kind.
DrumKitExplanationItemType typeOf(const DrumKitItem& item);
} // namespace DrumKitExplanationItems

// A piece's texts in the current language: the short name on its marker,
// the full name and the description in its dialog.
namespace DrumKitExplanationItemContent
{
QString name(DrumKitExplanationItemType type);
QString fullName(DrumKitExplanationItemType type);
QString description(DrumKitExplanationItemType type);
} // namespace DrumKitExplanationItemContent

} // namespace kadenzo

#pragma once

#include "models/enums/colored_drum_kit_item_type.h"

#include <QVector>

#include <optional>

namespace kadenzo
{

// One place of the 4 x 4 finger-drumming grid: a pad kind or nothing.
using FingerDrummingPad = std::optional<ColoredDrumKitItemType>;

// The pad kinds of each built-in kit on the finger-drumming grid.
namespace FingerDrummingLayout
{
// The 16 places of the kit at `kitIndex` (its position in the kit list),
// row by row from the top, left to right; empty for a kit without a grid.
QVector<FingerDrummingPad> getPads(int kitIndex);
// As getPads, each row of four reversed when `leftHanded`.
QVector<FingerDrummingPad> getFingerDrummingPads(int kitIndex, bool leftHanded);
} // namespace FingerDrummingLayout

} // namespace kadenzo

#pragma once

#include "models/classes/drum_kit_item.h"
#include "models/enums/colored_drum_kit_item_type.h"
#include "widgets/drum_kit/drum_kit_piece.h"

#include <QColor>
#include <QImage>

#include <vector>

namespace kadenzo
{

// What lies over each piece of the kit view: washed out beside the
// highlighted pieces, tinted where its kind is to be played, else a shade
// the light level shows. Each piece's overlay is made once per look and
// kept with the piece. Reads the view's options as they stand. UI thread.
class DrumKitOverlays
{
public:
    DrumKitOverlays(const std::vector<DrumKitItem>& highlightedItems,
                    const std::vector<ColoredDrumKitItemType>& coloredItemTypes);

    DrumKitPiece::Look lookOf(const DrumKitPiece& piece) const;
    // The overlay drawn over a piece (washed out, tinted or darkened at
    // full strength), made once per look; null for none.
    const QImage& overlay(const DrumKitPiece& piece) const;

    // The tint colour of a piece kind: its kind colour at full saturation and value.
    static QColor tintColor(DrumKitItemType type);
    // Whether `coloredItemTypes` colours a piece of kind `type`.
    static bool colors(const std::vector<ColoredDrumKitItemType>& types, DrumKitItemType type);

private:
    const std::vector<DrumKitItem>& m_highlightedItems;
    const std::vector<ColoredDrumKitItemType>& m_coloredItemTypes;
};

} // namespace kadenzo

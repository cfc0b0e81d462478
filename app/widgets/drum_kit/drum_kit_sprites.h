#pragma once

#include "widgets/drum_kit/drum_kit_piece.h"

#include <QRect>
#include <QSizeF>
#include <QTransform>

#include <optional>
#include <vector>

namespace kadenzo
{

// The kit view's pieces at rest as the device shows them: each piece's
// picture and overlay drawn once through the view's whole transform, so
// that a frame is a few blits. Kept with the pieces, for one transform of
// the kit to the device: made again when it changes. UI thread.
class DrumKitSprites
{
public:
    // Forgets every piece's sprite and overlay (new pictures or images).
    void drop(std::vector<DrumKitPiece>& pieces);
    // Forgets the sprites when the kit's transform to the device is no
    // longer `kitToDevice`.
    void useDevice(const QTransform& kitToDevice, const std::vector<DrumKitPiece>& pieces);
    // The piece's sprite, made when it has none: `whole` places the piece's
    // box (`size`, centred on its origin) on the device, `clip` is the view
    // there. Ask for the piece's overlay first: a new look drops the sprite.
    static const DrumKitPiece::Sprite& spriteOf(const DrumKitPiece& piece, const QImage& overlay,
                                                const QTransform& whole, QSizeF size, const QRect& clip);

private:
    std::optional<QTransform> m_device;
};

} // namespace kadenzo

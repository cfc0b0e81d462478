/*
 * Decides what covers a piece and builds that cover from the piece's base image. lookOf() ranks
 * the cases: no base image gives none, then absence from a highlight list gives washed out, then a
 * kind to be played gives tinted, else shaded. overlay() compares that look with the one stored on
 * the piece and makes a new image when they differ. The option vectors are held by reference, so
 * they must outlive this object, and changes to them count at the next call.
 */
#include "widgets/drum_kit/drum_kit_overlays.h"

#include <algorithm>
#include <cmath>

namespace kadenzo
{

DrumKitOverlays::DrumKitOverlays(const std::vector<DrumKitItem>& highlightedItems,
                                 const std::vector<ColoredDrumKitItemType>& coloredItemTypes)
    : m_highlightedItems(highlightedItems), m_coloredItemTypes(coloredItemTypes)
{
}

QColor DrumKitOverlays::tintColor(DrumKitItemType type)
{
    std::uint32_t argb = 0xFF7F7FDD;
    switch (type)
    {
    case DrumKitItemType::crash1:
        argb = 0xFF7F7FDD;
        break;
    case DrumKitItemType::hiHat:
        argb = 0xFF7B00CC;
        break;
    case DrumKitItemType::snare:
        argb = 0xFF007FD5;
        break;
    case DrumKitItemType::kick:
        argb = 0xFF00D900;
        break;
    case DrumKitItemType::hiTom:
        argb = 0xFFFFCE00;
        break;
    case DrumKitItemType::lowTom:
        argb = 0xFFFF9900;
        break;
    case DrumKitItemType::lowFloorTom:
        argb = 0xFFDE83DE;
        break;
    case DrumKitItemType::ride:
        argb = 0xFF00D99F;
        break;
    }
    // Only the hue of the value above survives: 0xFF00D900 has a hue of 120 degrees and comes out
    // as pure green at half opacity.
    const QColor hsv = QColor::fromRgba(argb).toHsv();
    return QColor::fromHsvF(hsv.hsvHueF(), 1.0, 1.0, 0.5);
}

// Two colour kinds can share one piece: crash2 colours the crash1 piece and hiFloorTom the
// lowFloorTom piece.
bool DrumKitOverlays::colors(const std::vector<ColoredDrumKitItemType>& types, DrumKitItemType type)
{
    using C = ColoredDrumKitItemType;
    auto has = [&types](C value) { return std::find(types.begin(), types.end(), value) != types.end(); };
    switch (type)
    {
    case DrumKitItemType::crash1:
        return has(C::crash1) || has(C::crash2);
    case DrumKitItemType::hiHat:
        return has(C::closedHiHat);
    case DrumKitItemType::snare:
        return has(C::snare);
    case DrumKitItemType::kick:
        return has(C::kick);
    case DrumKitItemType::hiTom:
        return has(C::hiTom);
    case DrumKitItemType::lowTom:
        return has(C::lowTom);
    case DrumKitItemType::lowFloorTom:
        return has(C::lowFloorTom) || has(C::hiFloorTom);
    case DrumKitItemType::ride:
        return has(C::ride);
    }
    return false;
}

DrumKitPiece::Look DrumKitOverlays::lookOf(const DrumKitPiece& piece) const
{
    if (piece.hitImage.isNull())
    {
        return DrumKitPiece::Look::none;
    }
    const auto& highlighted = m_highlightedItems;
    // An empty list means no highlighting, not that the whole kit is washed out. Being left out of
    // a filled list wins over a tint.
    if (!highlighted.empty() &&
        std::none_of(highlighted.begin(), highlighted.end(),
                     [&piece](const DrumKitItem& item) { return item.id == piece.item.id; }))
    {
        return DrumKitPiece::Look::washedOut;
    }
    const std::optional<DrumKitItemType> kind = piece.item.itemType();
    return kind && colors(m_coloredItemTypes, *kind) ? DrumKitPiece::Look::tinted
                                                     : DrumKitPiece::Look::shaded;
}

const QImage& DrumKitOverlays::overlay(const DrumKitPiece& piece) const
{
    const DrumKitPiece::Look look = lookOf(piece);
    // A fresh piece starts with the look none and a null overlay, so one without a base image
    // returns here.
    if (look == piece.overlayLook)
    {
        return piece.overlay;
    }
    piece.overlayLook = look;
    piece.overlay = QImage();
    // The sprite holds a drawn copy of the old overlay, so it has to go too.
    piece.sprite = DrumKitPiece::Sprite();
    if (look == DrumKitPiece::Look::none)
    {
        return piece.overlay;
    }
    const QImage& base = piece.hitImage;
    QImage result(base.size(), QImage::Format_ARGB32);
    // Made per pixel: modulate multiplies every channel, alpha too, and
    // source-atop keeps the piece's own alpha. The shade is drawn at the
    // light level's opacity.
    const std::optional<DrumKitItemType> kind = piece.item.itemType();
    // lookOf() gives tinted only for a known kind, so kind has a value when it is read.
    const QColor tint = look == DrumKitPiece::Look::tinted ? tintColor(*kind) : QColor();
    for (int y = 0; y < base.height(); ++y)
    {
        const QRgb* in = reinterpret_cast<const QRgb*>(base.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < base.width(); ++x)
        {
            // The factors apply to straight colour, so the pixel is unpremultiplied first and the
            // result premultiplied again at the end. With a pure green tint, (200, 100, 50) at
            // alpha 200 becomes (0, 100, 0) at alpha 100; washing out turns alpha 200 into 150.
            const QRgb pixel = qUnpremultiply(in[x]);
            const int alpha = qAlpha(pixel);
            if (look == DrumKitPiece::Look::washedOut)
            {
                out[x] = qRgba(0xEF, 0xEF, 0xEF, int(std::round(alpha * 0.75)));
            }
            else if (look == DrumKitPiece::Look::tinted)
            {
                out[x] = qRgba(int(qRed(pixel) * tint.redF()), int(qGreen(pixel) * tint.greenF()),
                               int(qBlue(pixel) * tint.blueF()), int(std::round(alpha * tint.alphaF())));
            }
            else
            {
                out[x] = qRgba(0, 0, 0, alpha);
            }
        }
    }
    piece.overlay = result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return piece.overlay;
}

} // namespace kadenzo

/*
 * Caches pieces drawn at rest in device pixels, so painting can copy them instead of transforming
 * them again. The images sit in the pieces' mutable fields while m_device remembers the transform
 * they were made for; useDevice() must therefore run before spriteOf(), which returns whatever
 * sprite is marked as made.
 */
#include "widgets/drum_kit/drum_kit_sprites.h"

#include <QPainter>

namespace kadenzo
{

void DrumKitSprites::drop(std::vector<DrumKitPiece>& pieces)
{
    for (DrumKitPiece& piece : pieces)
    {
        piece.sprite = DrumKitPiece::Sprite();
        piece.overlay = QImage();
        piece.overlayLook = DrumKitPiece::Look::none;
    }
    m_device.reset();
}

void DrumKitSprites::useDevice(const QTransform& kitToDevice, const std::vector<DrumKitPiece>& pieces)
{
    // Made again when the kit moves or the device's scale changes.
    if (!m_device || *m_device != kitToDevice)
    {
        for (const DrumKitPiece& piece : pieces)
        {
            piece.sprite = DrumKitPiece::Sprite();
        }
        m_device = kitToDevice;
    }
}

const DrumKitPiece::Sprite& DrumKitSprites::spriteOf(const DrumKitPiece& piece, const QImage& overlay,
                                                     const QTransform& whole, QSizeF size, const QRect& clip)
{
    DrumKitPiece::Sprite& sprite = piece.sprite;
    if (sprite.made)
    {
        return sprite;
    }
    // Set before the bounds are known, so a piece wholly outside the view is not tried again; its
    // null picture tells the caller to skip it.
    sprite.made = true;
    // The same transform as a direct draw, moved by whole pixels: the
    // samples are those the direct draw would take.
    const QRectF local(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    // One extra pixel per side leaves room for smoothed edges. An unscaled 100 by 60 box centred
    // at (80, 50) gives bounds at (29, 19) of 102 by 62, and the drawing is then shifted by (-29,
    // -19).
    const QRect bounds = whole.mapRect(local).toAlignedRect().adjusted(-1, -1, 1, 1) & clip;
    if (bounds.isEmpty())
    {
        return sprite;
    }
    sprite.at = bounds.topLeft();
    const QTransform placed = whole * QTransform::fromTranslate(-bounds.left(), -bounds.top());
    auto draw = [&](const QImage& image)
    {
        QImage drawn(bounds.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(placed);
        painter.drawImage(local, image);
        return drawn;
    };
    sprite.picture = draw(piece.picture);
    if (!overlay.isNull())
    {
        sprite.overlay = draw(overlay);
    }
    return sprite;
}

} // namespace kadenzo

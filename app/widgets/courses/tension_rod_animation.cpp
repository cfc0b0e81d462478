/*
 * Paints one rod either from its animation frames or as a still image, depending on `animated` and
 * `value`. It keeps no state between calls.
 */
#include "widgets/courses/tension_rod_animation.h"

#include "utils/painters/animation_image_painter.h"
#include "widgets/page/asset_image.h"

#include <QPainter>
#include <QPixmap>

namespace kadenzo
{

QString TensionRodAnimation::staticImage() const
{
    return QStringLiteral("assets/images/courses/tension-rod-static-%1.png").arg(rodNumber);
}

void TensionRodAnimation::paint(QPainter& painter, const AnimationFrames& frames,
                                double devicePixelRatio) const
{
    const QRectF box(offset, size);
    if (animated)
    {
        painter.save();
        // The frame painter is given a size but no position, so the origin is moved to the rod and
        // restored afterwards.
        painter.translate(offset);
        AnimationImagePainter(value, frames, size.width(), size.height(), kFrameCount).paint(painter, size);
        painter.restore();
        return;
    }
    // Checked only for rods that are not animated; an animated one is painted even at 0.
    if (value == 0.0)
    {
        return;
    }
    const QPixmap image = assetPixmap(staticImage(), devicePixelRatio);
    if (!image.isNull())
    {
        painter.drawPixmap(box, image, QRectF(QPointF(0, 0), image.size()));
    }
}

} // namespace kadenzo

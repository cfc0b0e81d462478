/*
 * Places a slider's track inside its box and paints it in two layers, the groove and then the
 * active part up to the thumb. Painting takes its rectangle from preferredRect, so layout and
 * drawing agree.
 */
#include "utils/images/track_image.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kadenzo
{

QRectF TrackImage::preferredRect(const QSizeF& box, const SliderTrackTheme& theme,
                                 const QPointF& offset) const
{
    if (!theme.trackHeight || !theme.overlayWidth)
    {
        return {};
    }
    const double height = *theme.trackHeight;
    // For a 200 x 40 box, height 4 and overlay 48, the inset is 24 and the track is 152 x 4 at
    // (24, 18).
    const double inset = *theme.overlayWidth / 2;
    return QRectF(offset.x() + inset, offset.y() + (box.height() - height) / 2,
                  box.width() - *theme.overlayWidth, height);
}

void TrackImage::paint(QPainter& painter, const QPointF& offset, const QSizeF& box,
                       const SliderTrackTheme& theme, const QPointF& thumbCentre) const
{
    const QRectF rect = preferredRect(box, theme, offset);
    // Also empty when the box is no wider than the overlay; returning here keeps left below right,
    // as std::clamp needs.
    if (rect.isEmpty())
    {
        return;
    }
    const double radius = rect.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    QLinearGradient groove(rect.topLeft(), rect.bottomLeft());
    groove.setColorAt(0.0, QColor(0xDF, 0xDF, 0xDF));
    groove.setColorAt(0.5, QColor(0xEF, 0xEF, 0xEF));
    groove.setColorAt(0.75, QColor(0xF4, 0xF4, 0xF4));
    groove.setColorAt(1.0, QColor(0xF6, 0xF6, 0xF6));
    painter.setBrush(groove);
    painter.drawRoundedRect(rect, radius, radius);

    const double right = std::clamp(thumbCentre.x(), rect.left(), rect.right());
    const QRectF active(rect.left(), rect.top(), right - rect.left(), rect.height());
    if (active.width() > 0)
    {
        QLinearGradient shades(active.topLeft(), active.bottomLeft());
        constexpr double stops[] = {0.0, 0.25, 0.5, 0.75, 0.875, 1.0};
        for (int i = 0; i < 6; ++i)
        {
            QColor shade = m_activeColor;
            // Scales the colour's own alpha from all of it at the top to 7/12 at the bottom.
            shade.setAlphaF(float(m_activeColor.alphaF() * (1.0 - i / 12.0)));
            shades.setColorAt(stops[i], shade);
        }
        painter.setBrush(shades);
        painter.drawRoundedRect(active, radius, radius);
    }
    painter.restore();
}

} // namespace kadenzo

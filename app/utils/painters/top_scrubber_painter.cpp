/*
 * Paints a progress bar with round markers, all shaded by vertical gradients that span the full
 * height. One function picks the fill class from progress and level, and the marker colour, the
 * end colour and the painting all ask it, so they change colour at the same thresholds. Painting
 * goes from back to front: track, filled part, then each marker with its ring, inner circle and
 * check mark.
 */
#include "utils/painters/top_scrubber_painter.h"

#include "utils/images/track_image_paint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <initializer_list>

namespace kadenzo
{

namespace
{

enum class Fill
{
    gold,
    green,
    red,
};

// Spreads the colours evenly from top to bottom: five colours stand at 0, 0.25, 0.5, 0.75 and 1. A
// single colour goes to 0, which avoids a division by zero.
QLinearGradient gradient(double height, std::initializer_list<QRgb> colors)
{
    QLinearGradient result(0, 0, 0, height);
    const int count = int(colors.size());
    int i = 0;
    for (const QRgb color : colors)
    {
        result.setColorAt(count > 1 ? double(i) / (count - 1) : 0.0, QColor::fromRgb(color));
        ++i;
    }
    return result;
}

} // namespace

TopScrubberPainter::TopScrubberPainter(double progress, ChapterLevel level, bool darkAppearance)
    : m_progress(progress), m_level(level), m_dark(darkAppearance)
{
}

namespace
{

// The order of the tests matters, as gold has to win over green from 1.0 on. A progress of 0.8 is
// green at other levels but still red at the challenging one.
Fill fillOf(double progress, ChapterLevel level)
{
    if (progress >= 1.0)
    {
        return Fill::gold;
    }
    if (progress >= 0.75 && level != ChapterLevel::challenging)
    {
        return Fill::green;
    }
    return Fill::red;
}

} // namespace

QColor TopScrubberPainter::markerColor(int k) const
{
    // Marker k counts as reached from (k + 1) / 4 on. At 0.6 markers 0 and 1 take the fill's
    // colour, while 2 and 3, due at 0.75 and 1.0, stay grey.
    if ((k + 1) / 4.0 > m_progress)
    {
        return QColor(0xC9, 0xC9, 0xC9);
    }
    switch (fillOf(m_progress, m_level))
    {
    case Fill::gold:
        return QColor(0xDB, 0xB9, 0x00);
    case Fill::green:
        return QColor(0x00, 0xA2, 0x1F);
    case Fill::red:
        break;
    }
    return m_progress >= 0.25 ? QColor(0xFF, 0x17, 0x44) : QColor(0xC9, 0xC9, 0xC9);
}

bool TopScrubberPainter::hasMarker(int k) const
{
    return m_level != ChapterLevel::challenging || k == 3;
}

// These repeat the last stop of each fill gradient in paint(), so the two places must be changed
// together.
QColor TopScrubberPainter::fillEndColor() const
{
    switch (fillOf(m_progress, m_level))
    {
    case Fill::gold:
        return QColor(0xC5, 0xA6, 0x00);
    case Fill::green:
        return QColor(0x2D, 0x81, 0x00);
    case Fill::red:
        break;
    }
    return QColor(0xC5, 0x00, 0x26);
}

void TopScrubberPainter::paint(QPainter& painter, const QSizeF& size) const
{
    const double width = size.width();
    const double height = size.height();
    const double radius = height / 2;
    const QLinearGradient background =
        m_dark ? gradient(height, {0xFF464646, 0xFF696969})
               : gradient(height, {0xFFDADADA, 0xFFD8D8D8, 0xFFE9E9E9, 0xFFEEEEEE, 0xFFEAEAEA});
    QLinearGradient fill;
    switch (fillOf(m_progress, m_level))
    {
    case Fill::gold:
        fill = gradient(height, {0xFFAC9100, 0xFFC1A300, 0xFFCCAC00, 0xFFCFAF00, 0xFFC5A600});
        break;
    case Fill::green:
        fill = gradient(height, {0xFF287100, 0xFF287100, 0xFF2B7A00, 0xFF2B7C00, 0xFF2D8100});
        break;
    case Fill::red:
        fill = gradient(height, {0xFFAD0021, 0xFFB00022, 0xFFB80024, 0xFFBD0025, 0xFFC50026});
        break;
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The radius is more than the track's half height: like every corner
    // that does not fit, it shrinks to fit, round at both ends.
    const QPainterPath track =
        track_image::roundedRect(QRectF(0, 5, width, 8), radius, track_image::allCorners);
    painter.fillPath(track, background);

    // Progress may pass 1.0; the clamp then ends the bar at the track's right end.
    const double filled = std::clamp(m_progress * width, 0.0, width);
    if (filled > 0)
    {
        // Left corners round; the right end follows the track at most.
        QPainterPath bar;
        bar.addRect(QRectF(0, 0, filled, height));
        // Cutting the rectangle with the track gives the fill the track's height and round ends.
        painter.fillPath(bar.intersected(track), fill);
    }

    for (int k = 0; k < 4; ++k)
    {
        if (!hasMarker(k))
        {
            continue;
        }
        // The last marker's centre lies on the right edge, so half of its disc reaches beyond
        // `size`.
        const double x = width * (k + 1) / 4;
        const QPointF centre(x, radius);
        QPainterPath disc;
        disc.addEllipse(centre, radius, radius);
        painter.fillPath(disc, background);
        QPainterPath reached;
        reached.addRect(QRectF(0, 0, m_progress * width, height));
        // The ring fills along with the bar, so a marker the progress edge is just crossing shows
        // both gradients. The inner circle, 2 smaller in radius, then leaves only the ring
        // visible.
        painter.fillPath(disc.intersected(reached), fill);
        painter.setBrush(markerColor(k));
        painter.drawEllipse(centre, radius - 2, radius - 2);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The vertical offsets are fixed, as are the track's, and suit a height of 18: there the
        // disc centre and the track's middle are both at 9, and the check mark runs from 8.9 down
        // to 11.6 and up to 6.8.
        const QPointF start(x - radius + 5.1, 8.9);
        const QPointF middle = start + QPointF(2.8, 2.7);
        painter.drawPolyline(QList<QPointF>{start, middle, middle + QPointF(4.8, -4.8)});
        // Without this the next marker's circle would get the white outline.
        painter.setPen(Qt::NoPen);
    }
    painter.restore();
}

} // namespace kadenzo

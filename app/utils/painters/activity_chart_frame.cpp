/*
 * Lays out and draws the parts the activity charts have in common. Data flows from paintAxis,
 * which measures the axis texts, through slotBar, which turns those measures into a bar rectangle,
 * to the track, label and fill functions that take that rectangle. The same measures place the
 * grid lines and the bars, so a full bar ends exactly on the top line. No state is kept between
 * calls, but paintTrack and paintFill leave their pen and brush on the painter, so callers save
 * and restore it.
 */
#include "utils/painters/activity_chart_frame.h"

#include "utils/styles/theme.h"
#include "utils/text/date_format.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kadenzo::ActivityChartFrame
{

QFont axisFont()
{
    QFont font = Theme::font(Theme::TextStyle::bodySmall, -1);
    // setPixelSize needs a positive size, so a small base font stops at 1.
    font.setPixelSize(std::max(1, font.pixelSize() - 2));
    return font;
}

QFont labelFont()
{
    return Theme::font(Theme::TextStyle::bodyMedium, 1);
}

// With a null painter this only measures, giving the same Axis as a drawing call, so hit tests can
// find the bars without painting.
Axis paintAxis(QPainter* painter, double width, const std::array<QString, 3>& texts)
{
    const QFont font = axisFont();
    const QFontMetricsF metrics(font);
    Axis axis;
    if (painter != nullptr)
    {
        painter->save();
        painter->setFont(font);
    }
    for (int k = 0; k < 3; ++k)
    {
        const double textWidth = metrics.horizontalAdvance(texts[std::size_t(k)]);
        const double textHeight = metrics.height();
        axis.widest = std::max(axis.widest, textWidth);
        if (k == 0)
        {
            axis.topHeight = textHeight;
        }
        if (painter == nullptr)
        {
            continue;
        }
        // Spreads the texts so that the last one ends at the plot's bottom. With a text height of
        // 16 they start at 0, 72 and 144, their lines run at 8, 80 and 152, and the bars' band is
        // 8 to 152.
        const double y = k * (kPlotHeight - textHeight) / 2.0;
        painter->setPen(Theme::text);
        painter->drawText(QPointF(0.0, y + metrics.ascent()), texts[std::size_t(k)]);
        const double lineY = y + textHeight / 2.0;
        const double x0 = textWidth + 8.0;
        // Each dash is 5 long with a gap of 5. At width 300 and text width 30 they start at 38,
        // and 26 fit; a width too small gives a count of zero or less and draws none.
        const int dashes = int(std::floor((width - x0) / 10.0));
        QPen pen(kGrid);
        pen.setWidthF(1.0);
        painter->setPen(pen);
        for (int j = 0; j < dashes; ++j)
        {
            const double x = x0 + 10.0 * j;
            painter->drawLine(QPointF(x, lineY), QPointF(x + 5.0, lineY));
        }
    }
    if (painter != nullptr)
    {
        painter->restore();
    }
    return axis;
}

QRectF slotBar(int index, int count, double width, const Axis& axis, ActivityType type)
{
    // With width 326, widest text 30 and 7 days a slot is 40 wide, so a week's bar is 32 and bar 1
    // starts at 86. A count of 0 is taken as 1 to avoid dividing by zero.
    const double slot = (width - 16.0 - axis.widest) / std::max(1, count);
    const double barWidth = slot - (type == ActivityType::week ? 8.0 : 2.0);
    return QRectF(axis.widest + 16.0 + index * slot, axis.bandTop(), std::max(0.0, barWidth),
                  axis.bandHeight());
}

double cornerRadius(ActivityType type)
{
    return type == ActivityType::week ? 5.0 : 2.5;
}

QColor trackColor(ActivityType type, const QDate& date)
{
    return type == ActivityType::month && date.dayOfWeek() == Qt::Sunday ? kSundayTrack : kTrack;
}

QString dateLabel(ActivityType type, const QDate& date, const QString& languageCode)
{
    switch (type)
    {
    case ActivityType::week:
        return formatDateSkeleton(date, QStringLiteral("E"), languageCode);
    case ActivityType::month:
        // Labels the 1st, 7th, 14th, 21st and 28th.
        if (date.day() == 1 || date.day() % 7 == 0)
        {
            return formatDateSkeleton(date, QStringLiteral("d"), languageCode);
        }
        return {};
    case ActivityType::year:
        return formatDateSkeleton(date, QStringLiteral("MMM"), languageCode);
    case ActivityType::day:
        break;
    }
    return {};
}

void paintDateLabel(QPainter& painter, const QRectF& bar, int index, ActivityType type, const QDate& date,
                    const QString& languageCode)
{
    const QString text = dateLabel(type, date, languageCode);
    if (text.isEmpty())
    {
        return;
    }
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    // Every second month name sits 10 lower, which keeps wide neighbours apart in the narrow slots
    // of a year.
    const double y = type == ActivityType::year && index % 2 == 1 ? kPlotHeight + 10.0 : kPlotHeight;
    const double x = bar.left() + bar.width() / 2.0 - metrics.horizontalAdvance(text) / 2.0;
    painter.save();
    painter.setFont(font);
    painter.setPen(Theme::text);
    painter.drawText(QPointF(x, y + metrics.ascent()), text);
    painter.restore();
}

void paintTrack(QPainter& painter, const QRectF& track, double radius, const QColor& color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(track, radius, radius);
}

QRectF fillSlice(const QRectF& track, double fraction, double progress)
{
    // Negative results become 0, but there is no upper limit: fraction 1 at progress 1.1 rises
    // above the track, and paintFill handles that case.
    const double height = std::max(0.0, fraction * track.height() * progress);
    return QRectF(track.left(), track.bottom() - height, track.width(), height);
}

void paintFill(QPainter& painter, const QRectF& track, double radius, double fraction, double progress,
               const QBrush& brush)
{
    // Catches NaN and infinity too, before they can reach the geometry.
    if (fraction == 0.0 || !std::isfinite(fraction))
    {
        return;
    }
    const QRectF slice = fillSlice(track, fraction, progress);
    if (slice.height() <= 0.0)
    {
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    // The fill is the track ∩ the slice ∩ the slice rounded alike. A slice
    // reaching past the track's top covers the whole track; one at least
    // twice the radius tall and inside it is its own rounded rectangle (its
    // bottom corners are the track's); only a lower one needs the cut.
    if (slice.top() <= track.top())
    {
        painter.drawRoundedRect(track, radius, radius);
        return;
    }
    if (slice.height() >= 2.0 * radius)
    {
        painter.drawRoundedRect(slice, radius, radius);
        return;
    }
    // With radius 5, a slice 4 tall can only round its corners by 2 vertically, so drawn alone it
    // would stick out past the track's rounder bottom corners.
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, radius, radius);
    QPainterPath slicePath;
    slicePath.addRoundedRect(slice, radius, radius);
    painter.drawPath(trackPath.intersected(slicePath));
}

} // namespace kadenzo::ActivityChartFrame

/*
 * Paints the axis first, then for each item a track, its date label and a fill on top. The slots,
 * corner radius and track colours come from ActivityChartFrame, as in the play-time chart, but the
 * axis is fixed instead of following the largest item. An empty list leaves just the axis.
 */
#include "utils/painters/activity_timing_accuracy_painter.h"

#include "utils/painters/activity_chart_frame.h"
#include "utils/text/percent_format.h"

#include <QPainter>

namespace kadenzo
{

// Ordered from the top of the axis down, the order in which the play-time chart also hands its
// texts to paintAxis. The inputs are fractions, so 0.5 becomes the 50 % text.
std::array<QString, 3> activityPercentAxis(const QString& languageCode)
{
    const QLocale locale(languageCode);
    return {formatPercent(1.0, locale), formatPercent(0.5, locale), formatPercent(0.0, locale)};
}

ActivityTimingAccuracyPainter::ActivityTimingAccuracyPainter(const QList<TimingAccuracyItem>& items,
                                                             double progress, const QString& languageCode,
                                                             ActivityType type)
    : m_items(items), m_progress(progress), m_languageCode(languageCode), m_type(type)
{
}

void ActivityTimingAccuracyPainter::paint(QPainter& painter, const QSizeF& size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = size.width();
    const auto axis = ActivityChartFrame::paintAxis(&painter, width, activityPercentAxis(m_languageCode));
    const double radius = ActivityChartFrame::cornerRadius(m_type);
    for (int i = 0; i < m_items.size(); ++i)
    {
        const TimingAccuracyItem& item = m_items[i];
        const QRectF track = ActivityChartFrame::slotBar(i, int(m_items.size()), width, axis, m_type);
        ActivityChartFrame::paintTrack(painter, track, radius,
                                       ActivityChartFrame::trackColor(m_type, item.date));
        ActivityChartFrame::paintDateLabel(painter, track, i, m_type, item.date, m_languageCode);
        // The item's value goes in unscaled as the fraction of the track, so it has to be a share
        // from 0 to 1 to match the axis.
        ActivityChartFrame::paintFill(painter, track, radius, item.value, m_progress, kFill);
    }
    painter.restore();
}

} // namespace kadenzo

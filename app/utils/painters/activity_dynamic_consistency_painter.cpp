/*
 * Draws the dynamic consistency chart: one track per day, split into a left and a right half that
 * each hold one value's fill. The axis is measured first, because every bar's position depends on
 * its widest text. halfBar repeats the same calculation without drawing, so the rectangles it
 * reports match the painted ones for the same width.
 */
#include "utils/painters/activity_dynamic_consistency_painter.h"

#include "utils/painters/activity_chart_frame.h"
#include "utils/painters/activity_timing_accuracy_painter.h"

#include <QPainter>

namespace kadenzo
{

ActivityDynamicConsistencyPainter::ActivityDynamicConsistencyPainter(
    const QList<DynamicConsistencyDay>& days, ActivityType type, double progress, const QString& languageCode,
    std::optional<DynamicConsistencyType> selectedType)
    : m_days(days), m_type(type), m_progress(progress), m_languageCode(languageCode),
      m_selectedType(selectedType)
{
}

QRectF ActivityDynamicConsistencyPainter::halfBar(int index, int half, double width) const
{
    const auto axis = ActivityChartFrame::paintAxis(nullptr, width, activityPercentAxis(m_languageCode));
    const QRectF bar = ActivityChartFrame::slotBar(index, int(m_days.size()), width, axis, m_type);
    // Half 0 is the left one and half 1 the right; a bar at 86 that is 32 wide has its right half
    // at 102, 16 wide.
    return QRectF(bar.left() + half * bar.width() / 2.0, bar.top(), bar.width() / 2.0, bar.height());
}

void ActivityDynamicConsistencyPainter::paint(QPainter& painter, const QSizeF& size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = size.width();
    const auto axis = ActivityChartFrame::paintAxis(&painter, width, activityPercentAxis(m_languageCode));
    const double radius = ActivityChartFrame::cornerRadius(m_type);
    for (int i = 0; i < m_days.size(); ++i)
    {
        const DynamicConsistencyDay& day = m_days[i];
        const QRectF bar = ActivityChartFrame::slotBar(i, int(m_days.size()), width, axis, m_type);
        // The track goes down before the fills, which would otherwise be covered by it.
        ActivityChartFrame::paintTrack(painter, bar, radius,
                                       ActivityChartFrame::trackColor(m_type, day.date));
        ActivityChartFrame::paintDateLabel(painter, bar, i, m_type, day.date, m_languageCode);
        // The position in the list decides the half, so a value hidden by the selected type leaves
        // its half empty and the other does not move or widen. Values after the second are not
        // drawn.
        for (int j = 0; j < day.values.size() && j < 2; ++j)
        {
            const DynamicConsistencyData& data = day.values[j];
            if (m_selectedType && *m_selectedType != data.type)
            {
                continue;
            }
            const QRectF half(bar.left() + j * bar.width() / 2.0, bar.top(), bar.width() / 2.0, bar.height());
            // Each fill is cut to its own half, so it has rounded corners at the middle of the bar
            // too.
            ActivityChartFrame::paintFill(painter, half, radius, data.value, m_progress, colorOf(data.type));
        }
    }
    painter.restore();
}

} // namespace kadenzo

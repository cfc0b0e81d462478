/*
 * Draws play time as bars against a three-text axis. scaleOf turns the largest day's total into a
 * scale in whole minutes, and both the axis texts and the fill fractions come from that one
 * number, so bars and labels agree. paint then splits by type: the day view gives the first day's
 * entries a bar each, while the other views give each day one slot, filled in one colour or in a
 * two-part gradient. bar works out the same rectangles without drawing, so its geometry has to
 * change together with paint's.
 */
#include "utils/painters/activity_playtime_painter.h"

#include "utils/painters/activity_chart_frame.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace kadenzo
{

namespace
{

// Runs from the top of the axis down: the scale, its half and 0. A scale of 60 gives "1h ", "0h
// 30m" and "0h ". Scales from scaleMinutes are multiples of ten, so the integer halving loses
// nothing.
std::array<QString, 3> playtimeAxisTexts(int scale)
{
    std::array<QString, 3> texts;
    for (int k = 0; k < 3; ++k)
    {
        // ⌊(1 − k / 2) × S⌋
        texts[std::size_t(k)] = ActivityPlaytimePainter::axisText(((2 - k) * scale) / 2);
    }
    return texts;
}

} // namespace

ActivityPlaytimePainter::ActivityPlaytimePainter(const QList<PlaytimeDay>& days, double progress,
                                                 ActivityType type, const QString& languageCode,
                                                 std::optional<PlaytimeType> selectedType)
    : m_days(days), m_progress(progress), m_type(type), m_languageCode(languageCode),
      m_selectedType(selectedType)
{
}

double ActivityPlaytimePainter::height(ActivityType type)
{
    switch (type)
    {
    case ActivityType::day:
        return 160.0;
    case ActivityType::week:
    case ActivityType::month:
        return 180.0;
    case ActivityType::year:
        return 190.0;
    }
    return 180.0;
}

// Adds a full step even when the input is already on one, so the result lies strictly above it: 0
// gives 10, 59 gives 60, 60 gives 120 and 125 gives 180. For input of 0 or more the scale is
// therefore at least 10, which keeps paint's division by it valid.
int ActivityPlaytimePainter::scaleMinutes(std::int64_t minutes)
{
    if (minutes < 60)
    {
        return int(minutes - minutes % 10 + 10);
    }
    return int(minutes - minutes % 60 + 60);
}

QString ActivityPlaytimePainter::axisText(int minutes)
{
    QString text = QString::number(minutes / 60) + QStringLiteral("h ");
    if (minutes % 60 != 0)
    {
        text += QString::number(minutes % 60) + QLatin1Char('m');
    }
    return text;
}

// Seconds are cut to whole minutes first: 3599 s count as 59 minutes and give 60, 3600 s give 120.
// No days give 10. The selected kind plays no part, so the axis stays put when the selection
// changes.
int ActivityPlaytimePainter::scaleOf(const QList<PlaytimeDay>& days)
{
    std::int64_t largest = 0;
    for (const PlaytimeDay& day : days)
    {
        largest = std::max(largest, day.totalSeconds() / 60);
    }
    return scaleMinutes(largest);
}

QRectF ActivityPlaytimePainter::bar(int index, double width) const
{
    // Passes no painter, as only the returned axis measurements are needed here.
    const auto axis = ActivityChartFrame::paintAxis(nullptr, width, playtimeAxisTexts(scaleOf(m_days)));
    if (m_type == ActivityType::day)
    {
        // At a width of 360, b is 300 and the bars are 134 wide, starting at 52 and 210. The lower
        // bound of 0 keeps a canvas narrower than 92 from giving a negative width. paint repeats
        // this formula.
        const double b = width - 60.0;
        return QRectF(52.0 + index * (b / 2.0 + 8.0), axis.bandTop(), std::max(0.0, b / 2.0 - 16.0),
                      axis.bandHeight());
    }
    return ActivityChartFrame::slotBar(index, int(m_days.size()), width, axis, m_type);
}

void ActivityPlaytimePainter::paint(QPainter& painter, const QSizeF& size) const
{
    // Leaves the canvas untouched, axis included, and protects the first() call of the day view
    // below.
    if (m_days.isEmpty())
    {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const int scale = scaleOf(m_days);
    const double scaleSeconds = scale * 60.0;
    const double width = size.width();
    const auto axis = ActivityChartFrame::paintAxis(&painter, width, playtimeAxisTexts(scale));

    if (m_type == ActivityType::day)
    {
        const double b = width - 60.0;
        const PlaytimeDay& day = m_days.first();
        for (int i = 0; i < day.entries.size(); ++i)
        {
            const QRectF track(52.0 + i * (b / 2.0 + 8.0), axis.bandTop(), std::max(0.0, b / 2.0 - 16.0),
                               axis.bandHeight());
            ActivityChartFrame::paintTrack(painter, track, 10.0, kDayTrack);
            ActivityChartFrame::paintFill(painter, track, 10.0, double(day.entries[i].seconds) / scaleSeconds,
                                          m_progress, colorOf(day.entries[i].type));
        }
        painter.restore();
        return;
    }

    const double radius = ActivityChartFrame::cornerRadius(m_type);
    for (int i = 0; i < m_days.size(); ++i)
    {
        const PlaytimeDay& day = m_days[i];
        const QRectF track = ActivityChartFrame::slotBar(i, int(m_days.size()), width, axis, m_type);
        ActivityChartFrame::paintTrack(painter, track, radius,
                                       ActivityChartFrame::trackColor(m_type, day.date));
        ActivityChartFrame::paintDateLabel(painter, track, i, m_type, day.date, m_languageCode);

        // value is what the bar shows: the sum of both kinds, or of the selected kind alone.
        // courses is noted whatever the selection, for the split further down.
        std::int64_t value = 0;
        std::int64_t courses = 0;
        for (const PlaytimeEntry& entry : day.entries)
        {
            if (!m_selectedType || entry.type == *m_selectedType)
            {
                value += entry.seconds;
            }
            if (entry.type == PlaytimeType::courses)
            {
                courses = entry.seconds;
            }
        }
        if (value == 0)
        {
            continue;
        }
        const double fraction = double(value) / scaleSeconds;
        // One colour is enough when a kind is selected or only one kind was played. Past this
        // point both kinds are present and value is not 0, so the division for share holds.
        if (m_selectedType || courses == 0 || courses == value)
        {
            const PlaytimeType kind =
                m_selectedType.value_or(courses == 0 ? PlaytimeType::freePlay : PlaytimeType::courses);
            ActivityChartFrame::paintFill(painter, track, radius, fraction, m_progress, colorOf(kind));
            continue;
        }
        // Courses at the bottom, free play above, with a hard edge between.
        const QRectF slice = ActivityChartFrame::fillSlice(track, fraction, m_progress);
        const double share = double(courses) / double(value);
        // The gradient spans the slice and not the whole track, so share is a part of the played
        // time. With 600 s of courses in 2400 s, share is 0.25 and the lowest quarter gets the
        // courses colour.
        QLinearGradient gradient(slice.bottomLeft(), slice.topLeft());
        gradient.setColorAt(0.0, kCourses);
        gradient.setColorAt(share, kCourses);
        // Two stops 0.001 apart make the edge look hard. The cap matters because a gradient
        // accepts positions from 0 to 1 only.
        gradient.setColorAt(std::min(1.0, share + 0.001), kFreePlay);
        gradient.setColorAt(1.0, kFreePlay);
        ActivityChartFrame::paintFill(painter, track, radius, fraction, m_progress, gradient);
    }
    painter.restore();
}

} // namespace kadenzo

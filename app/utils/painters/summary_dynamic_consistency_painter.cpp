/*
 * Draws the dynamics of one run over song time. points() turns the hits into coordinates and
 * paint() lays them over section bands and a dashed grid. Both take their time scale from
 * songEnd(), so without sections only the grid and its percent labels appear. Just the hits that
 * carry a dynamic consistency count, and the helpers, points() and paint() have to skip the others
 * alike to keep their indices in step.
 */
#include "utils/painters/summary_dynamic_consistency_painter.h"

#include "utils/painters/summary_text.h"
#include "utils/styles/theme.h"
#include "utils/text/percent_format.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kadenzo
{

namespace
{

constexpr int kWindow = 40;
constexpr double kLeft = 30.0;
const QColor kEvenBand(0xEF, 0xEF, 0xEF);
const QColor kOddBand(0xF8, 0xF8, 0xF8);
const QColor kGrid(0xC9, 0xC9, 0xC9);
const QColor kLine(0x00, 0x7F, 0xD5);

// Index k here belongs to the k-th hit that has a value, not to hit k of the run; points() counts
// its n the same way.
QList<double> consistencyValues(const QList<NoteHit>& hits)
{
    QList<double> values;
    for (const NoteHit& hit : hits)
    {
        if (hit.dynamicConsistency)
        {
            values.append(*hit.dynamicConsistency);
        }
    }
    return values;
}

double mean(const QList<double>& values)
{
    if (values.isEmpty())
    {
        // Avoids dividing by zero; no values count as full consistency.
        return 1.0;
    }
    return std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

QFont letterFont()
{
    return Theme::font(Theme::TextStyle::bodyMedium, 2);
}

} // namespace

QList<double> rollingConsistencies(const QList<double>& values, int position)
{
    const int count = int(values.size());
    // Up to 40 values the window is the same at each position, so the line built from it is flat.
    // Beyond that, count − 1 is above 0 and can divide below.
    if (count <= kWindow)
    {
        return values;
    }
    const int n = std::clamp(position, 0, count - 1);
    // With 100 values, position 33 starts at 60 × 33 / 99 = 20 and covers 20 to 59; position 99
    // starts at 60 and ends on the last value.
    const double start = double(count - kWindow) * n / double(count - 1);
    QList<double> window;
    window.reserve(kWindow);
    for (int i = 0; i < kWindow; ++i)
    {
        const double at = start + i;
        const int below = int(std::floor(at));
        const int above = int(std::ceil(at));
        // Guards the read of values[above], which would run past the end if rounding pushed `at`
        // just over the last index.
        if (above >= count)
        {
            window.append(values[below]);
            continue;
        }
        // Between two indices the value is interpolated: 20.25 takes values[20] plus a quarter of
        // the step to values[21]. This lets the window slide smoothly rather than jump by whole
        // hits.
        const double fraction = at - below;
        window.append(values[below] + (values[above] - values[below]) * fraction);
    }
    return window;
}

// The run is kept by reference and must outlive the painter; a temporary passed here would dangle
// by the time paint() runs.
SummaryDynamicConsistencyPainter::SummaryDynamicConsistencyPainter(
    const DynamicConsistencyRun& run, const QLocale& locale,
    std::optional<SummaryDynamicConsistencyType> selected, double progress)
    : m_run(run), m_locale(locale), m_selected(selected), m_progress(progress)
{
}

double SummaryDynamicConsistencyPainter::songEnd(const QList<Midi>& sections)
{
    if (sections.isEmpty())
    {
        return 0.0;
    }
    return sections.last().timestamp + sections.last().duration;
}

QStringList SummaryDynamicConsistencyPainter::sectionLetters(const QList<Midi>& sections, bool jazzLettering)
{
    QList<std::int64_t> kinds;
    QStringList letters;
    for (const Midi& marker : sections)
    {
        // A kind's index is its order of first appearance: notes 5, 7, 5 give 0, 1, 0, so the
        // third marker repeats the first one's letter.
        if (!kinds.contains(marker.note))
        {
            kinds.append(marker.note);
        }
        letters.append(marker.getSectionLetter(int(kinds.indexOf(marker.note)), jazzLettering));
    }
    return letters;
}

QList<SummaryDynamicConsistencyPainter::Point>
SummaryDynamicConsistencyPainter::points(const QSizeF& size) const
{
    QList<Point> result;
    const double end = songEnd(m_run.sections);
    // The end divides each timestamp below, so 0 has to leave here.
    if (end <= 0.0)
    {
        return result;
    }
    const double labelHeight = SummaryText::zeroHeight(SummaryText::axisFont());
    const double plotHeight = size.height() - labelHeight;
    const double left = kLeft + 2;
    const double width = size.width() - kLeft - 4;
    const QList<double> values = consistencyValues(m_run.hits);
    const int count = int(values.size());
    int n = 0;
    for (const NoteHit& hit : m_run.hits)
    {
        if (!hit.dynamicConsistency)
        {
            continue;
        }
        // Reveals the hits in order: with 10 values and progress 0.5, hits 0 to 5 are placed and
        // hit 6 stops the loop. Progress 0 still places the first hit. The count can't be 0 here,
        // as this hit has a value itself.
        if (m_progress < double(n) / count)
        {
            break;
        }
        const double x = left + hit.timestamp / end * width;
        const double velocity = double(hit.velocity.value_or(0));
        const double consistency = mean(rollingConsistencies(values, n));
        // Velocity 127 and consistency 1 both land half a label below the top, 0 half a label
        // above the bottom. Those are the heights of the outer grid lines in paint(). A hit
        // without a velocity sits at the bottom.
        result.append({QPointF(x, plotHeight - velocity / 127.0 * plotHeight + labelHeight / 2),
                       QPointF(x, plotHeight - consistency * plotHeight + labelHeight / 2)});
        ++n;
    }
    return result;
}

void SummaryDynamicConsistencyPainter::paint(QPainter& painter, const QSizeF& size) const
{
    // Balanced by the restore at the end, so the pen, brush, font and antialiasing set here don't
    // leak to the caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont axis = SummaryText::axisFont();
    const double labelHeight = SummaryText::zeroHeight(axis);
    const double plotHeight = size.height() - labelHeight;
    const double plotWidth = size.width() - kLeft;
    const double end = songEnd(m_run.sections);

    // The bands are opaque and go first; drawn later they would hide the grid, dots and line.
    if (end > 0.0)
    {
        const QStringList letters = sectionLetters(m_run.sections, m_run.jazzLettering);
        const QFont letterStyle = letterFont();
        const QFontMetricsF letterMetrics(letterStyle);
        painter.setFont(letterStyle);
        for (int i = 0; i < m_run.sections.size(); ++i)
        {
            const Midi& marker = m_run.sections[i];
            const double from = kLeft + marker.timestamp / end * plotWidth;
            const double to = kLeft + (marker.timestamp + marker.duration) / end * plotWidth;
            painter.fillRect(QRectF(from, labelHeight / 2, to - from, plotHeight),
                             i % 2 == 0 ? kEvenBand : kOddBand);
            // The letter is centred on its band by its measured width, as the text itself is drawn
            // left-aligned.
            const double letterWidth = letterMetrics.horizontalAdvance(letters[i]);
            painter.setPen(Theme::darkText);
            painter.drawText(QRectF((from + to) / 2 - letterWidth / 2, plotHeight + 20, letterWidth + 1,
                                    letterMetrics.height()),
                             Qt::AlignLeft | Qt::AlignTop, letters[i]);
        }
    }

    painter.setFont(axis);
    for (int g = 0; g < 3; ++g)
    {
        painter.setPen(Theme::text);
        const QString label = formatPercent(1.0 - g / 2.0, m_locale);
        // The top moves up by half a label per step, which centres the three labels on their lines
        // at half a label, mid-height and half a label from the bottom.
        painter.drawText(QRectF(0, g * size.height() / 2 - g * labelHeight / 2, kLeft, labelHeight),
                         Qt::AlignLeft | Qt::AlignTop, label);
        const double y = g * size.height() / 2 - (g - 1) * labelHeight / 2;
        painter.setPen(QPen(kGrid, 1));
        const int dashes = int((plotWidth + 10) / 10);
        for (int j = 0; j < dashes; ++j)
        {
            // Dashes of 5 with gaps of 5.
            painter.drawLine(QPointF(kLeft + 10 * j, y), QPointF(kLeft + 10 * j + 5, y));
        }
    }

    const QList<Point> placed = points(size);
    // No selection shows dots and line together; otherwise just the chosen one.
    const bool dots = !m_selected || *m_selected == SummaryDynamicConsistencyType::volume;
    const bool line = !m_selected || *m_selected == SummaryDynamicConsistencyType::dynamicConsistency;
    if (dots)
    {
        painter.setPen(Qt::NoPen);
        int drawn = 0;
        for (const NoteHit& hit : m_run.hits)
        {
            // Repeats the skip in points(); without it, dots would take the colours of other hits.
            if (!hit.dynamicConsistency)
            {
                continue;
            }
            // points() stops early while progress runs, so there can be fewer points than hits.
            if (drawn >= placed.size())
            {
                break;
            }
            QColor color = QColor::fromRgba(hit.color);
            color.setAlphaF(0.6f);
            painter.setBrush(color);
            painter.drawEllipse(placed[drawn].dot, 1.0, 1.0);
            ++drawn;
        }
    }
    if (line && !placed.isEmpty())
    {
        QPainterPath path(placed.first().line);
        for (int i = 1; i < placed.size(); ++i)
        {
            path.lineTo(placed[i].line);
        }
        QColor color = kLine;
        color.setAlphaF(0.8f);
        // Without this the path would be filled with the brush left over from the dots.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    }
    painter.restore();
}

} // namespace kadenzo

/*
 * Draws how timing accuracy and dynamic consistency develop over a chapter's attempts, and in a
 * second painter the percent labels beside the graph. attemptX() and plotY() give the coordinates
 * that the grid, drop lines, dots, curves and date label share. revealEdge() is the moving x limit
 * behind which drop lines, dots and curves appear. The label painter repeats the vertical layout
 * on its own, so a change to plotY() has to be carried over there.
 */
#include "utils/painters/summary_progress_graph_painter.h"

#include "utils/painters/summary_text.h"
#include "utils/styles/theme.h"
#include "utils/text/percent_format.h"
#include "utils/text/summary_format.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{

const QColor kGraphGrid(0xC9, 0xC9, 0xC9);
const QColor kDropHighlighted(0x69, 0x69, 0x69);
const QColor kTiming(0x2F, 0x84, 0x00);
const QColor kConsistency(0x00, 0x7F, 0xD5);
constexpr double kFirstX = 30.0;
constexpr double kLeadInX = 10.0;

// Either value can be absent: series() leaves such an attempt out, while dropValue() counts it as
// 0.
std::optional<double> valueOf(const ChapterProgressResponse& attempt, SummaryProgressType type)
{
    return type == SummaryProgressType::timingAccuracy ? attempt.timingAccuracy : attempt.dynamicConsistency;
}

QColor colorOf(SummaryProgressType type)
{
    return type == SummaryProgressType::timingAccuracy ? kTiming : kConsistency;
}

} // namespace

SummaryProgressGraphPainter::SummaryProgressGraphPainter(const QList<ChapterProgressResponse>& attempts,
                                                         double reveal, std::optional<bool> highlightBest,
                                                         QString languageCode,
                                                         std::optional<SummaryProgressType> selected)
    : m_attempts(attempts), m_reveal(reveal), m_highlightBest(highlightBest),
      m_languageCode(std::move(languageCode)), m_selected(selected)
{
}

// The setting has three states: unset marks nothing, false marks the last attempt, true the one
// with the best score.
std::optional<int> SummaryProgressGraphPainter::highlighted() const
{
    if (!m_highlightBest || m_attempts.isEmpty())
    {
        return std::nullopt;
    }
    if (!*m_highlightBest)
    {
        return int(m_attempts.size()) - 1;
    }
    double best = m_attempts.first().score;
    for (const ChapterProgressResponse& attempt : m_attempts)
    {
        best = std::max(best, attempt.score);
    }
    // Searching from the end lets the latest win a tie: scores 70, 90, 90 give index 2. The exact
    // comparison works because the best score is a copy of one of these.
    for (int i = int(m_attempts.size()) - 1; i >= 0; --i)
    {
        if (m_attempts[i].score == best)
        {
            return i;
        }
    }
    return std::nullopt;
}

double SummaryProgressGraphPainter::attemptX(int index, double width) const
{
    const int count = int(m_attempts.size());
    // At width 433, five attempts stand 100 apart, from 30 to 430. The last stays 3 short of the
    // edge, just the radius of its dot. A single attempt stands at 30, where the 1.0 only avoids a
    // division by zero.
    const double spacing = count > 1 ? (width - 33) / (count - 1) : 1.0;
    return kFirstX + index * spacing;
}

double SummaryProgressGraphPainter::dropValue(const ChapterProgressResponse& attempt) const
{
    const double timing = attempt.timingAccuracy.value_or(0.0);
    const double consistency = attempt.dynamicConsistency.value_or(0.0);
    if (m_selected == SummaryProgressType::timingAccuracy)
    {
        return timing;
    }
    if (m_selected == SummaryProgressType::dynamicConsistency)
    {
        return consistency;
    }
    // With both series shown, the drop line has to reach the higher of the two dots.
    return std::max(timing, consistency);
}

double SummaryProgressGraphPainter::plotY(double value, const QSizeF& size) const
{
    const double h = SummaryText::zeroHeight(SummaryText::axisFont());
    // Value 1 lies at h / 2, 0.5 at (height − h) / 2 and 0 at height − 1.5 h, the three grid lines
    // of paint(). The lowest strip of height h stays free for the date.
    return (1.0 - value) * (size.height() - 2 * h) + h / 2;
}

double SummaryProgressGraphPainter::revealEdge(double width) const
{
    // At reveal 0 the edge is 30, and since attempts must lie strictly left of it, none shows. At
    // 1 it is width + 20, beyond the last attempt.
    return m_reveal * (width - 10) + kFirstX;
}

SummaryProgressGraphPainter::Series SummaryProgressGraphPainter::series(SummaryProgressType type,
                                                                        const QSizeF& size) const
{
    Series result;
    if (m_selected && *m_selected != type)
    {
        // An unselected series comes back empty, and paint() then draws nothing for it.
        return result;
    }
    const int count = int(m_attempts.size());
    const double spacing = count > 1 ? (size.width() - 33) / (count - 1) : 1.0;
    const double edge = revealEdge(size.width());
    // The last attempt that had a value, at its full position rather than the cut one, so the
    // curve bridges attempts without a value.
    std::optional<QPointF> previous;
    for (int i = 0; i < count; ++i)
    {
        const std::optional<double> value = valueOf(m_attempts[i], type);
        if (!value)
        {
            continue;
        }
        const double x = attemptX(i, size.width());
        const QPointF point(x, plotY(*value, size));
        QPointF shown = point;
        if (previous && x > previous->x())
        {
            const double atX = std::min(x, edge);
            // Cuts the segment at the edge: from 130 to 230 with the edge at 180, t is 0.5 and the
            // curve ends halfway. Once the edge has passed x, t is 1 and the shown point is the
            // attempt itself.
            const double t = std::clamp((atX - previous->x()) / (x - previous->x()), 0.0, 1.0);
            shown = *previous + (point - *previous) * t;
        }
        if (!previous)
        {
            if (x < edge)
            {
                // A level lead-in from the left margin gives even a single attempt a visible line.
                result.line.append(QPointF(kLeadInX, point.y()));
                result.line.append(point);
            }
        }
        else if (edge > x - spacing && !result.line.isEmpty())
        {
            // The tip of the curve grows towards this attempt before its dot appears, as the dot
            // waits until the edge has passed x.
            result.line.append(shown);
        }
        if (x < edge)
        {
            result.dots.append(shown);
        }
        previous = point;
    }
    return result;
}

std::optional<std::pair<QString, QRectF>> SummaryProgressGraphPainter::dateLabel(const QSizeF& size) const
{
    const std::optional<int> index = highlighted();
    if (!index)
    {
        return std::nullopt;
    }
    // The timestamp is in seconds. The conversion to local time decides the calendar day for
    // attempts near midnight.
    const QDate date = QDateTime::fromSecsSinceEpoch(m_attempts[*index].timestamp).toLocalTime().date();
    const QString text = formatShortDate(date, m_languageCode);
    const QFont axis = SummaryText::axisFont();
    const QFontMetricsF metrics(axis);
    const double width = metrics.horizontalAdvance(text);
    const double h = SummaryText::zeroHeight(axis);
    // Centred under the attempt but kept inside the graph: at width 433 a label 60 wide for an
    // attempt at 430 starts at 373, not 400. The left limit of 10 is applied last and wins if the
    // label is too wide for both.
    const double x =
        std::max(10.0, std::min(attemptX(*index, size.width()) - width / 2, size.width() - width));
    return std::make_pair(text, QRectF(x, size.height() - h, width + 1, h));
}

void SummaryProgressGraphPainter::paint(QPainter& painter, const QSizeF& size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double h = SummaryText::zeroHeight(SummaryText::axisFont());
    const double width = size.width();
    // The height of value 0, where the drop lines end.
    const double bottom = plotY(0.0, size);

    painter.setPen(QPen(kGraphGrid, 1));
    const int dashes = int(std::floor(width / 10));
    for (const double y : {h / 2, (size.height() - h) / 2, size.height() - 1.5 * h})
    {
        for (int j = 0; j < dashes; ++j)
        {
            painter.drawLine(QPointF(10.0 * j + 10, y), QPointF(10.0 * j + 15, y));
        }
    }

    const double edge = revealEdge(width);
    const std::optional<int> marked = highlighted();
    for (int i = 0; i < m_attempts.size(); ++i)
    {
        const double x = attemptX(i, width);
        // The same strict test as for the dots in series(), so a drop line appears together with
        // its dot.
        if (x >= edge)
        {
            continue;
        }
        const bool isMarked = marked && *marked == i;
        painter.setPen(QPen(isMarked ? kDropHighlighted : kGraphGrid, isMarked ? 1.0 : 0.5, Qt::SolidLine,
                            Qt::RoundCap));
        // Dashes of 3.5 every 6, the last one cut at the bottom. An attempt whose drop value is 0
        // starts at the bottom and gets no dash.
        for (double y = plotY(dropValue(m_attempts[i]), size); y < bottom; y += 6)
        {
            painter.drawLine(QPointF(x, y), QPointF(x, std::min(y + 3.5, bottom)));
        }
    }

    const Series consistency = series(SummaryProgressType::dynamicConsistency, size);
    const Series timing = series(SummaryProgressType::timingAccuracy, size);
    painter.setPen(Qt::NoPen);
    // Timing comes second here and in the loop for the curves, so it lies on top where the two
    // overlap.
    for (const auto& [drawn, type] : {std::make_pair(&consistency, SummaryProgressType::dynamicConsistency),
                                      std::make_pair(&timing, SummaryProgressType::timingAccuracy)})
    {
        painter.setBrush(colorOf(type));
        for (const QPointF& dot : drawn->dots)
        {
            painter.drawEllipse(dot, 3.0, 3.0);
        }
    }

    // The date doesn't depend on the reveal and shows from the start.
    if (const auto date = dateLabel(size))
    {
        painter.setFont(SummaryText::axisFont());
        painter.setPen(Theme::text);
        painter.drawText(date->second, Qt::AlignLeft | Qt::AlignTop, date->first);
    }

    // Clears the dots' brush, which drawPath() would otherwise use to fill the area under each
    // curve.
    painter.setBrush(Qt::NoBrush);
    for (const auto& [drawn, type] : {std::make_pair(&consistency, SummaryProgressType::dynamicConsistency),
                                      std::make_pair(&timing, SummaryProgressType::timingAccuracy)})
    {
        // An empty series has no first point to start a path from.
        if (drawn->line.size() < 2)
        {
            continue;
        }
        QPainterPath path(drawn->line.first());
        for (int i = 1; i < drawn->line.size(); ++i)
        {
            path.lineTo(drawn->line[i]);
        }
        painter.setPen(QPen(colorOf(type), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    }
    painter.restore();
}

SummaryProgressLeaderPainter::SummaryProgressLeaderPainter(QString languageCode)
    : m_languageCode(std::move(languageCode))
{
}

void SummaryProgressLeaderPainter::paint(QPainter& painter, const QSizeF& size) const
{
    const QFont axis = SummaryText::axisFont();
    const double h = SummaryText::zeroHeight(axis);
    const QLocale locale(m_languageCode);
    painter.save();
    painter.setFont(axis);
    painter.setPen(Theme::text);
    for (int k = 0; k < 3; ++k)
    {
        // Tops at 0, height / 2 − h and height − 2 h put the label centres at h / 2, (height − h)
        // / 2 and height − 1.5 h. These match the graph's grid lines as long as both are painted
        // at the same height.
        const double top = (size.height() - h) * k / 2 - (h / 2) * k;
        painter.drawText(QRectF(0, top, size.width(), h), Qt::AlignLeft | Qt::AlignTop,
                         formatPercent(1.0 - k / 2.0, locale));
    }
    painter.restore();
}

} // namespace kadenzo

/*
 * Draws one bar per item inside a height that is split into count text, bar and class name. The
 * paint pass first finds the largest count, since that scales the filled share of every bar, and
 * then draws the items from left to right. The static helpers supply a bar's place, unfilled
 * height, colour and label, and the label helper repeats the bars' spacing so that texts and bars
 * stay lined up.
 */
#include "utils/painters/summary_timing_graph_painter.h"

#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kadenzo
{

namespace
{

const QColor kEmptyBar(0xEB, 0xEB, 0xEB);

// One weight step above the style's 400, so 500, at its 13 pixels.
QFont countFont()
{
    return Theme::font(Theme::TextStyle::bodyMedium, 1);
}

// The style's 13 pixels less 3, so 10.
QFont nameFont()
{
    QFont font = Theme::font(Theme::TextStyle::bodyMedium);
    font.setPixelSize(Theme::spec(Theme::TextStyle::bodyMedium).pixelSize - 3);
    return font;
}

// Centres a label on its bar by following the bars' slot and their drift of 1.5 per index. With
// four items the label centre is exactly the bar centre, as both lie 3 left of the slot's middle;
// with other counts they differ slightly. Change it together with column().
double labelLeft(int index, int count, double graphWidth, double labelWidth, double inset)
{
    return (index + 0.5) / count * graphWidth - labelWidth / 2 + 1.5 * index - count + 1 + inset;
}

} // namespace

SummaryTimingGraphPainter::SummaryTimingGraphPainter(QList<SummaryTimingAccuracyItem> items, double progress,
                                                     double inset)
    : m_items(std::move(items)), m_progress(progress), m_inset(inset)
{
}

// Needs a count above 0, as it divides by it. Six items in a width of 320 with an inset of 10
// share 300, so each bar is 300 / 6 - 9 = 41 wide.
SummaryTimingGraphPainter::Column SummaryTimingGraphPainter::column(int index, int count, double width,
                                                                    double inset)
{
    const double graphWidth = width - 2 * inset;
    Column result;
    result.left = double(index) / count * graphWidth + 1.5 * index + inset;
    result.width = graphWidth / count - 1.5 * count;
    // Five items get narrower bars moved right by a fifth of their width. At a graph width of 300
    // a bar is 60 * 0.75 - 7.5 = 37.5 wide and starts 7.5 further right.
    if (count == 5)
    {
        result.width = graphWidth / 5 * 0.75 - 7.5;
        result.left += result.width / 5;
    }
    return result;
}

// Measured from the bar's top. With a bar 100 high, a largest count of 8 and the reveal at 1, a
// count of 8 leaves 25 empty and a count of 4 leaves 62.5. The early return also keeps a largest
// count of 0 out of the division.
double SummaryTimingGraphPainter::emptyHeight(int count, int largest, double barHeight, double progress)
{
    if (count == 0 || largest <= 0)
    {
        return barHeight;
    }
    return barHeight - double(count) / largest * barHeight * 0.75 * progress;
}

QColor SummaryTimingGraphPainter::colorOf(SummaryTimingAccuracyType type)
{
    switch (type)
    {
    case SummaryTimingAccuracyType::streak:
        return QColor(0xC8, 0xA9, 0x00);
    case SummaryTimingAccuracyType::perfect:
        return QColor(0x00, 0xA2, 0x1F);
    case SummaryTimingAccuracyType::early:
        return QColor(0xFF, 0x9D, 0x00);
    case SummaryTimingAccuracyType::late:
        return QColor(0xFF, 0x6C, 0x00);
    case SummaryTimingAccuracyType::missed:
        return QColor(0xE8, 0x00, 0x2D);
    case SummaryTimingAccuracyType::misplayed:
        break;
    }
    // Reached by misplayed, and by a value outside the enum.
    return QColor(0xC9, 0x00, 0x27);
}

QString SummaryTimingGraphPainter::nameOf(SummaryTimingAccuracyType type)
{
    const AppLocalizations& texts = AppLocalization::instance();
    switch (type)
    {
    case SummaryTimingAccuracyType::streak:
        return texts.hitStreak();
    case SummaryTimingAccuracyType::perfect:
        return texts.hitPerfect();
    case SummaryTimingAccuracyType::early:
        return texts.hitEarly();
    case SummaryTimingAccuracyType::late:
        return texts.hitLate();
    case SummaryTimingAccuracyType::missed:
        return texts.hitMissed();
    case SummaryTimingAccuracyType::misplayed:
        break;
    }
    return texts.hitMisplayed();
}

void SummaryTimingGraphPainter::paint(QPainter& painter, const QSizeF& size) const
{
    const int count = int(m_items.size());
    if (count == 0)
    {
        // An empty list must stop here, because the placing below divides by the count.
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double graphWidth = size.width() - 2 * m_inset;
    int largest = 0;
    for (const SummaryTimingAccuracyItem& item : m_items)
    {
        largest = std::max(largest, item.count);
    }
    const QFont counts = countFont();
    const QFont names = nameFont();
    const QFontMetricsF countMetrics(counts);
    const QFontMetricsF nameMetrics(names);
    for (int i = 0; i < count; ++i)
    {
        const SummaryTimingAccuracyItem& item = m_items[i];
        const QString countText = QString::number(item.count);
        const double countWidth = countMetrics.horizontalAdvance(countText);
        const double countHeight = countMetrics.height();
        painter.setFont(counts);
        painter.setPen(Theme::darkText);
        painter.drawText(
            QRectF(labelLeft(i, count, graphWidth, countWidth, m_inset), 0, countWidth + 1, countHeight),
            Qt::AlignLeft | Qt::AlignTop, countText);

        const QString name = nameOf(item.type);
        const double nameWidth = nameMetrics.horizontalAdvance(name);
        const double nameHeight = nameMetrics.height();
        painter.setFont(names);
        painter.setPen(Theme::text);
        painter.drawText(QRectF(labelLeft(i, count, graphWidth, nameWidth, m_inset),
                                size.height() - nameHeight - 32, nameWidth + 1, nameHeight),
                         Qt::AlignLeft | Qt::AlignTop, name);

        const double barTop = countHeight + 8;
        // The 16 is a gap of 8 above the bar and 8 below it; the 32 stays free under the name. In
        // a graph too low for a bar the texts are still drawn.
        const double barHeight = size.height() - countHeight - nameHeight - 16 - 32;
        if (barHeight <= 0)
        {
            continue;
        }
        const Column bar = column(i, count, size.width(), m_inset);
        QPainterPath background;
        background.addRoundedRect(QRectF(bar.left, barTop, bar.width, barHeight), 10, 10);
        painter.fillPath(background, kEmptyBar);
        const double empty = emptyHeight(item.count, largest, barHeight, m_progress);
        if (empty < barHeight)
        {
            painter.save();
            // The coloured part is a plain rectangle, so the clip gives it the column's round
            // corners. The inner save and restore end the clip before the next item's texts.
            painter.setClipPath(background);
            painter.fillRect(QRectF(bar.left, barTop + empty, bar.width, barHeight - empty),
                             colorOf(item.type));
            painter.restore();
        }
    }
    painter.restore();
}

} // namespace kadenzo

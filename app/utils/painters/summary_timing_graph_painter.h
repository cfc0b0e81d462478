#pragma once

#include "models/classes/summary_timing_accuracy.h"

#include <QColor>
#include <QList>
#include <QSizeF>

class QPainter;

namespace kadenzo
{

// The bar graph of a timing breakdown: per item its count on top, a grey
// column with the share of the largest count filled in the item's colour
// (three quarters for the largest at the end of the reveal) and the class
// name below. Pure: keeps nothing between paintings. UI thread (fonts).
class SummaryTimingGraphPainter
{
public:
    struct Column
    {
        double left = 0.0;
        double width = 0.0;
    };

    SummaryTimingGraphPainter(QList<SummaryTimingAccuracyItem> items, double progress, double inset);

    // The column of item `index` of `count` in a graph `width` wide.
    static Column column(int index, int count, double width, double inset);
    // The empty part of a bar `barHeight` high (all of it for a count of 0).
    static double emptyHeight(int count, int largest, double barHeight, double progress);
    static QColor colorOf(SummaryTimingAccuracyType type);
    // The class's label in the current language.
    static QString nameOf(SummaryTimingAccuracyType type);

    void paint(QPainter& painter, const QSizeF& size) const;

private:
    QList<SummaryTimingAccuracyItem> m_items;
    double m_progress;
    double m_inset;
};

} // namespace kadenzo

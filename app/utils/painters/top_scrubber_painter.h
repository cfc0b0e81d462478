#pragma once

#include "models/enums/chapter_level.h"

#include <QColor>
#include <QSizeF>

class QPainter;

namespace kadenzo
{

// The grade bar towards the pass mark (1.0) with its milestone markers: a
// gradient track, the fill in red, green (from 0.75 below challenging) or
// gold (from 1.0), and four checked markers at the quarters (only the last
// at the challenging level). Pure.
class TopScrubberPainter
{
public:
    TopScrubberPainter(double progress, ChapterLevel level, bool darkAppearance);

    // The inner colour of marker `k` (0 to 3).
    QColor markerColor(int k) const;
    // Whether marker `k` is drawn at this level.
    bool hasMarker(int k) const;
    // The colour the fill gradient ends in.
    QColor fillEndColor() const;

    void paint(QPainter& painter, const QSizeF& size) const;

private:
    double m_progress;
    ChapterLevel m_level;
    bool m_dark;
};

} // namespace kadenzo

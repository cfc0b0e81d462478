#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace kadenzo
{

// Where the session view places its highway column: a 900-high area that
// starts scrolled to its bottom (the highway, 850 high, over the drum icons
// and an empty 300 square), scaled by height / 520 on wide spaces and by
// width / 375 on narrow ones, and moved down by (height - 720) / 2, but never
// so far that the drum icons pass the bottom edge. Maps the area's logical
// coordinates into the view. Pure.
struct HighwayStage
{
    double scale = 1.0;
    double logicalWidth = 375.0;
    QPointF offset; // view position of the area's logical (0, 0)

    static HighwayStage forSize(QSizeF available);

    static constexpr double kAreaHeight = 900.0;
    static constexpr double kHighwayHeight = 850.0;
    static constexpr double kIconsHeight = 44.0;
    static constexpr double kIconsWidth = 375.0;
    // The column (850 + 44 + 300) scrolled as far as it goes toward 640.
    static double scrollOffset();
    // Logical y of the highway's bottom edge: the target row.
    static double targetRowY() { return kHighwayHeight - scrollOffset(); }

    QPointF map(QPointF logical) const { return offset + logical * scale; }
    QRectF map(const QRectF& logical) const { return QRectF(map(logical.topLeft()), logical.size() * scale); }
    // The drum icons' box in the view.
    QRectF iconsRect() const;
};

} // namespace kadenzo

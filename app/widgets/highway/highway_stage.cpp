#include "widgets/highway/highway_stage.h"

#include <algorithm>

namespace kadenzo
{

double HighwayStage::scrollOffset()
{
    const double column = kHighwayHeight + kIconsHeight + 300.0;
    return std::clamp(640.0, 0.0, column - kAreaHeight);
}

HighwayStage HighwayStage::forSize(QSizeF available)
{
    HighwayStage stage;
    const double width = available.width();
    const double height = available.height();
    if (width <= 0.0 || height <= 0.0)
    {
        return stage;
    }
    stage.scale = width / height >= 0.72 ? height / 520.0 : width / 375.0;
    stage.logicalWidth = width / stage.scale;
    // Centred, then moved down; on a wide space over about 1250 high no
    // further than keeps the drum icons above the bottom edge.
    const double top = height / 2.0 - kAreaHeight * stage.scale / 2.0 + (height - 720.0) / 2.0;
    const double lowest = height - 0.5 - (targetRowY() + kIconsHeight) * stage.scale;
    stage.offset = QPointF(0.0, std::min(top, lowest));
    return stage;
}

QRectF HighwayStage::iconsRect() const
{
    return map(QRectF(logicalWidth / 2.0 - kIconsWidth / 2.0, targetRowY(), kIconsWidth, kIconsHeight));
}

} // namespace kadenzo

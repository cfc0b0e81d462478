/*
 * Lays out tiles in a grid whose column count follows the width. setTiles() matches the number of
 * tile widgets to the data, and height and placement both use columnsFor(), so the reserved height
 * fits the rows drawn.
 */
#include "screens/drum_kit/drum_kit_grid_item.h"

#include <algorithm>
#include <cmath>

namespace kadenzo
{

DrumKitGridItem::DrumKitGridItem(std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("DrumKitGridItem"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Reuses tiles and adds or removes them only at the end, so the index each tile captured stays
// right. Going from 5 to 3 deletes indexes 4 and 3.
void DrumKitGridItem::setTiles(const std::vector<DrumKitTileData>& tiles)
{
    while (m_tiles.size() > tiles.size())
    {
        delete m_tiles.back();
        m_tiles.pop_back();
    }
    while (m_tiles.size() < tiles.size())
    {
        const int index = int(m_tiles.size());
        auto* tile = new DrumKitTile(
            [this, index]
            {
                if (m_onTap)
                {
                    m_onTap(index);
                }
            },
            this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        tile->show();
        m_tiles.push_back(tile);
    }
    for (std::size_t i = 0; i < tiles.size(); ++i)
    {
        m_tiles[i]->setData(tiles[i]);
    }
    updateGeometry();
    // Needed even after updateGeometry(), since an unchanged size brings no resize event.
    placeTiles();
}

int DrumKitGridItem::columnsFor(int width)
{
    // A quotient of 2 gives 2 columns and 2.1 gives 3; the tiny subtraction keeps rounding noise
    // from adding a column. Width 0 still gives 1, so callers can divide by it.
    return std::max(1, int(std::ceil(width / kMaximumTileWidth - 1e-9)));
}

int DrumKitGridItem::columns() const
{
    return columnsFor(width());
}

int DrumKitGridItem::heightForWidth(int width) const
{
    const int columns = columnsFor(width);
    // Rounds up: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows, and no tiles give 0.
    const int rows = (int(m_tiles.size()) + columns - 1) / columns;
    return int(std::ceil(rows * kTileHeight));
}

QSize DrumKitGridItem::sizeHint() const
{
    const int width = int(2 * kMaximumTileWidth);
    return {width, heightForWidth(width)};
}

void DrumKitGridItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTiles();
}

void DrumKitGridItem::placeTiles()
{
    const int columns = this->columns();
    const double tileWidth = double(width()) / columns;
    for (std::size_t i = 0; i < m_tiles.size(); ++i)
    {
        const int row = int(i) / columns;
        const int column = int(i) % columns;
        // Edges are rounded, not widths, so neighbours meet without gaps: width 100 in 3 columns
        // has edges 0, 33, 67 and 100.
        const int left = int(std::lround(column * tileWidth));
        const int right = int(std::lround((column + 1) * tileWidth));
        const int top = int(std::lround(row * kTileHeight));
        const int bottom = int(std::lround((row + 1) * kTileHeight));
        m_tiles[i]->setGeometry(left, top, right - left, bottom - top);
    }
}

} // namespace kadenzo

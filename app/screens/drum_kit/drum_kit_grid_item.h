#pragma once

#include "screens/drum_kit/drum_kit_tile.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace kadenzo
{

// The grid of kit tiles: as many per row as fit with tiles at most 187.5
// wide, each 187.5 high. A tap on tile i calls the tap handler with i.
// UI thread.
class DrumKitGridItem : public QWidget
{
    Q_OBJECT
public:
    explicit DrumKitGridItem(std::function<void(int)> onTap, QWidget* parent = nullptr);

    // One tile per entry, in order.
    void setTiles(const std::vector<DrumKitTileData>& tiles);
    int tileCount() const { return int(m_tiles.size()); }
    DrumKitTile* tile(int index) const { return m_tiles.at(std::size_t(index)); }
    int columns() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    static constexpr double kMaximumTileWidth = 187.5;
    static constexpr double kTileHeight = 187.5;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static int columnsFor(int width);
    void placeTiles();

    std::function<void(int)> m_onTap;
    std::vector<DrumKitTile*> m_tiles;
};

} // namespace kadenzo

#pragma once

#include "models/classes/finger_drumming_layout.h"
#include "widgets/buttons/tap_gesture.h"

#include <QVector>
#include <QWidget>

#include <functional>

namespace kadenzo
{

// What one kit tile shows.
struct DrumKitTileData
{
    QString title;      // "Standard Kit"
    QString imageAsset; // "assets/SampleLibraries/Standard/Standard.png"
    // With finger drumming on: the kit's 16 pad kinds instead of the picture.
    bool showPads = false;
    QVector<FingerDrummingPad> pads;
    bool mirrored = false;
    bool selected = false;
};

// One kit of the choice grid: its picture (or its 4 × 4 pad colours, empty
// places grey), mirrored for a left-handed kit, and its title below; the
// selected kit's tile has a border. A click on it runs the tap action.
// UI thread.
class DrumKitTile : public QWidget
{
    Q_OBJECT
public:
    explicit DrumKitTile(std::function<void()> onTap, QWidget* parent = nullptr);

    void setData(DrumKitTileData data);
    const DrumKitTileData& data() const { return m_data; }
    // Where the picture (or the pads) is drawn, in tile pixels.
    QRectF pictureRect() const;
    // The rectangle of pad place `index` (0..15) as drawn, mirroring included.
    QRectF padRect(int index) const;

    static const QColor kEmptyPad;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF cardRect() const;
    // The pad place's rectangle before mirroring.
    QRectF gridRect(int index) const;
    void paintPads(QPainter& painter) const;
    void paintImage(QPainter& painter) const;

    TapGesture m_tap;
    DrumKitTileData m_data;
};

} // namespace kadenzo

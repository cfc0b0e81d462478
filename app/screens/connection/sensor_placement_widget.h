#pragma once

#include "models/classes/sensor.h"
#include "widgets/buttons/tap_gesture.h"

#include <QWidget>

#include <functional>

namespace kadenzo
{

class AssetImageView;
class StyledLabel;

// One placement radio of a sensor's row: the radio image ("on" while the
// sensor is worn so) and the placement's name. A tap reports the radio's
// placement, also when it is the selected one already. UI thread.
class SensorPlacementWidget : public QWidget
{
    Q_OBJECT
public:
    using Changed = std::function<void(SensorPlacement)>;

    SensorPlacementWidget(Changed onChanged, const Sensor& sensor, SensorPlacement placement,
                          QWidget* parent = nullptr);

    SensorPlacement placement() const { return m_placement; }
    // Follows the sensor's placement as the model now holds it.
    void update(const Sensor& sensor);
    bool isSelected() const { return m_selected; }
    QString imageAsset() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Changed m_onChanged;
    SensorPlacement m_placement;
    bool m_selected = false;
    AssetImageView* m_image;
    StyledLabel* m_name;
    TapGesture m_tap;
};

} // namespace kadenzo

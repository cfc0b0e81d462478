#pragma once

#include "models/state/bluetooth_devices_model.h"
#include "widgets/buttons/tap_gesture.h"

#include <QWidget>

#include <functional>

namespace kadenzo
{

class KadenzoInteropSender;
class StyledLabel;

// One Bluetooth MIDI device on the search page: a white row (the only row
// rounded at all four corners, the first of several at the top, the last at
// the bottom) with the name without "(Bluetooth MIDI IN)", "Input/Output"
// and the device's state. A tap connects a disconnected or offline device,
// disconnects a connected one (by its full name) and sets the shown state;
// on a device still connecting or disconnecting it only shows "Not
// Connected". UI thread.
class ConnectionButton : public QWidget
{
    Q_OBJECT
public:
    using Changed =
        std::function<void(const BluetoothDevicesModel::DevicePointer&, BluetoothDeviceConnectingState)>;

    static constexpr int kRadius = 20;

    // `sender` may be null: then only the shown state changes.
    ConnectionButton(int position, int count, BluetoothDevicesModel::DevicePointer device, Changed onChanged,
                     KadenzoInteropSender* sender, QWidget* parent = nullptr);

    bool topRounded() const { return m_position == 0; }
    bool bottomRounded() const { return m_position == m_count - 1; }
    QString nameText() const;
    QString stateText() const;
    QColor stateColor() const;
    const BluetoothDevicesModel::DevicePointer& device() const { return m_device; }

    static QString stateTitle(BluetoothDeviceConnectingState state);

    void tap();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_position;
    int m_count;
    BluetoothDevicesModel::DevicePointer m_device;
    Changed m_onChanged;
    KadenzoInteropSender* m_sender;
    StyledLabel* m_name;
    StyledLabel* m_state;
    TapGesture m_tap;
};

} // namespace kadenzo

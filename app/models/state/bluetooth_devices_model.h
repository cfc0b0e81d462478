#pragma once

#include "models/classes/bluetooth_device.h"
#include "models/state/state_model.h"

#include <QList>
#include <QVariantList>

#include <memory>

namespace kadenzo
{

// The Bluetooth MIDI devices of the last complete scan. The native library
// reports one event per device, each with the scan's total; the scan is
// published once that many have arrived. UI thread only.
class BluetoothDevicesModel : public StateModel
{
    Q_OBJECT
public:
    using DevicePointer = std::shared_ptr<BluetoothDevice>;

    // One offered device: total, name, identifier, connected marker (empty
    // when not connected). Values of other types are ignored.
    virtual void addAll(const QVariantList& arguments);
    // No device is offered.
    virtual void clearDevices();

    const QList<DevicePointer>& items() const { return m_devices; }
    int getTotalBluetoothDevices() const { return int(m_devices.size()); }

    // Set by the presenter of the connection screen while it is open.
    bool connectionScreenShown = false;

private:
    QList<DevicePointer> m_devices;
    QList<DevicePointer> m_collecting;
};

} // namespace kadenzo

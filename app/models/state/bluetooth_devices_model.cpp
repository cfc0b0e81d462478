/*
 * Gathers device events in `m_collecting` and moves them to `m_devices` in one step when their
 * number reaches the total carried by the latest event. Devices are matched by id, so an object
 * already handed out through `items()` lives on with updated values. Listeners hear of a published
 * or cleared list, not of single events.
 */
#include "models/state/bluetooth_devices_model.h"

#include "services/interop_log.h"

namespace kadenzo
{

void BluetoothDevicesModel::addAll(const QVariantList& arguments)
{
    const auto isText = [&arguments](int i) { return arguments.at(i).typeId() == QMetaType::QString; };
    const QMetaType::Type totalType =
        arguments.isEmpty() ? QMetaType::UnknownType : QMetaType::Type(arguments.first().typeId());
    // The size is tested before `isText`, which reads positions 1 to 3 and needs them to exist.
    if (arguments.size() < 4 || (totalType != QMetaType::Int && totalType != QMetaType::LongLong) ||
        !isText(1) || !isText(2) || !isText(3))
    {
        qCWarning(lcInterop) << "a Bluetooth device event of the wrong form was ignored";
        return;
    }
    const qlonglong total = arguments.at(0).toLongLong();
    const QString marker = arguments.at(3).toString();
    m_collecting.append(
        std::make_shared<BluetoothDevice>(arguments.at(1).toString(), arguments.at(2).toString(),
                                          marker.isEmpty() ? BluetoothDeviceConnectingState::disconnected
                                                           : BluetoothDeviceConnectingState::connected));
    if (m_collecting.size() < total)
    {
        return;
    }
    QList<DevicePointer> published;
    for (const DevicePointer& device : std::as_const(m_collecting))
    {
        // A known id keeps its object; a listed device absent from this scan drops out.
        DevicePointer kept;
        for (const DevicePointer& listed : std::as_const(m_devices))
        {
            if (listed->id == device->id)
            {
                kept = listed;
                break;
            }
        }
        if (kept)
        {
            kept->updateValues(*device);
            published.append(kept);
        }
        else
        {
            published.append(device);
        }
    }
    m_collecting.clear();
    m_devices = published;
    notifyListeners();
}

void BluetoothDevicesModel::clearDevices()
{
    // A half-gathered scan goes too, so its devices don't count towards the next total.
    m_collecting.clear();
    m_devices.clear();
    notifyListeners();
}

} // namespace kadenzo

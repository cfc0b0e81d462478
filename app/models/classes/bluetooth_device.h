#pragma once

#include <QString>

namespace kadenzo
{

enum class BluetoothDeviceConnectingState
{
    connecting,
    connected,
    disconnected,
    disconnecting,
    offline,
};

// One Bluetooth MIDI device a scan offers. The list keeps the object of a
// device from scan to scan, so a screen holding one sees it change in place.
class BluetoothDevice
{
public:
    BluetoothDevice(QString name, QString id, BluetoothDeviceConnectingState state)
        : name(std::move(name)), id(std::move(id)), state(state)
    {
    }

    QString name; // as reported
    QString id;   // the system's device identifier
    BluetoothDeviceConnectingState state;

    // The name without "(Bluetooth MIDI IN)".
    QString nameInUI() const
    {
        QString text = name;
        return text.remove(QStringLiteral("(Bluetooth MIDI IN)"));
    }
    void updateValues(const BluetoothDevice& other)
    {
        name = other.name;
        id = other.id;
        state = other.state;
    }
};

} // namespace kadenzo

#pragma once

#include "models/state/state_model.h"

#include <QVariantList>

namespace kadenzo
{

// The Bluetooth MIDI devices a scan offers.
class BluetoothDevicesModel : public StateModel
{
public:
    // One offered device: total, name, identifier, connected marker.
    virtual void addAll(const QVariantList& arguments) {}
    virtual void clearDevices() {}
};

} // namespace kadenzo

#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// Tells the connection button that Bluetooth was switched on; holds nothing.
class BluetoothActivatedModel : public StateModel
{
};

} // namespace kadenzo

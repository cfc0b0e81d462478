#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// The electronic kit's note assignments. Its state comes with the electronic-kit set-up.
class ElectronicDrumKitModel : public StateModel
{
};

} // namespace kadenzo

#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// Whether the system granted the device permissions (always here on the desktop).
class PermissionModel : public StateModel
{
};

} // namespace kadenzo

#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// The social notifications. Its state comes with the social features.
class NotificationModel : public StateModel
{
};

} // namespace kadenzo

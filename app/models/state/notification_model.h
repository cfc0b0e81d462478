#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// The social notifications. Its content comes with the social screens.
class NotificationModel : public StateModel
{
};

} // namespace kadenzo

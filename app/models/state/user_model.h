#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// The signed-in user. Its state comes with the accounts.
class UserModel : public StateModel
{
};

} // namespace kadenzo

#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// The signed-in user. Its state comes with the accounts.
class UserModel : public StateModel
{
public:
    // Whether a signed-in user is stored and verified ("verified" is 1).
    virtual bool hasVerifiedUser() const { return false; }
};

} // namespace kadenzo

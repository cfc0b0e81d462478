#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// The signed-in user. Its state comes with the accounts.
class UserModel : public StateModel
{
public:
    // Whether the signed-in user is one of the maker's staff (whose usage
    // events are never reported). No user is signed in yet: false.
    virtual bool isKadenzoAccount() const { return false; }
};

} // namespace kadenzo

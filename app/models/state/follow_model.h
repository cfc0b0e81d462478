#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// The social follow state. Its content comes with the social screens; the
// sign-out reset clears it.
class FollowModel : public StateModel
{
public:
    virtual void clear() {}
};

} // namespace kadenzo

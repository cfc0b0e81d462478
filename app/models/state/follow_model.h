#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// Followed and following players. Its state comes with the social features.
class FollowModel : public StateModel
{
};

} // namespace kadenzo

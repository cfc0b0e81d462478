#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// The reward animations. Its state comes with the play-along views.
class AnimatedImageModel : public StateModel
{
};

} // namespace kadenzo

#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// The kit personalisation's pad stitching. Its state comes with the kit personalisation.
class StitchingModel : public StateModel
{
};

} // namespace kadenzo

#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// Play statistics of the signed-in user; provided by the main layout only, so it exists while that layout is
// shown. Its state comes with the activity statistics.
class ActivityModel : public StateModel
{
};

} // namespace kadenzo

#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// The media cache of the courses. Its state comes with the courses.
class CacheModel : public StateModel
{
};

} // namespace kadenzo

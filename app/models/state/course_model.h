#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// The course catalogue and the open chapter. Its state comes with the courses.
class CourseModel : public StateModel
{
};

} // namespace kadenzo

#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// The skill tags that filter the course list. Its state comes with the courses.
class SkillTagFilterModel : public StateModel
{
};

} // namespace kadenzo

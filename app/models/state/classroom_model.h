#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// The classroom of a teacher or student. Its state comes with the classroom.
class ClassroomModel : public StateModel
{
};

} // namespace kadenzo

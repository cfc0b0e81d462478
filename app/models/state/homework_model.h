#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// The assigned homework. Its state comes with the classroom.
class HomeworkModel : public StateModel
{
};

} // namespace kadenzo

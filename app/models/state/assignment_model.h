#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// The personal pad zones of the second-generation sensors. Its state comes with the kit personalisation.
class AssignmentModel : public StateModel
{
};

} // namespace kadenzo

#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// Light or dark appearance and the highway colour. Its state comes with the settings.
class AppearanceModel : public StateModel
{
};

} // namespace kadenzo

#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// The levels and mutes of the playback channels. Its state comes with the volume settings.
class VolumeModel : public StateModel
{
};

} // namespace kadenzo

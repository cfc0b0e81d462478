#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// Progress of a song download. Its state comes with the play-along engine.
class SongLoadingModel : public StateModel
{
};

} // namespace kadenzo

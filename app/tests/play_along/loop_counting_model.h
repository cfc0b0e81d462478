#pragma once

#include "models/state/play_along_model.h"

namespace kadenzo::test
{

// Counts the loop wraps the song clock reports.
class LoopCountingModel : public PlayAlongModel
{
public:
    using PlayAlongModel::PlayAlongModel;
    void onLoopComplete() override { ++loops; }
    int loops = 0;
};

} // namespace kadenzo::test

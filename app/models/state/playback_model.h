#pragma once

#include "models/state/state_model.h"

#include <QVector>

namespace kadenzo
{

// The transport of a play-along session.
class PlaybackModel : public StateModel
{
public:
    // Position, length, section start and section length, in seconds.
    virtual void timeUpdated(const QVector<double>& values) {}
};

} // namespace kadenzo

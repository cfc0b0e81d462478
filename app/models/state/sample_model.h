#pragma once

#include "models/state/state_model.h"

#include <QVector>

namespace kadenzo
{

// The one short sample that is loading or playing.
class SampleModel : public StateModel
{
public:
    // Position, length, section start and section length, in seconds.
    virtual void timeUpdated(const QVector<double>& values) {}
};

} // namespace kadenzo

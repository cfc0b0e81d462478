#pragma once

#include "models/state/state_model.h"

#include <QVector>

namespace kadenzo
{

class PlayAlongModel;

// The transport of a play-along session.
class PlaybackModel : public StateModel
{
public:
    // Position, length, section start and section length, in seconds.
    virtual void timeUpdated(const QVector<double>& values) {}

    // The transport as the menu commands drive it; it comes with the
    // play-along screens. Playing means running, not counting down.
    virtual bool isPlaying() const { return false; }
    virtual void pausePressed() {}
    virtual void togglePressed() {}
    virtual void loopPressed() {}
    virtual void playPressed(PlayAlongModel* playAlong, double position) {}
};

} // namespace kadenzo

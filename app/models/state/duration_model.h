#pragma once

#include "models/state/state_model.h"

#include <QVector>

namespace kadenzo
{

class ActivityTrackingHandler;
class CourseModel;
class PlayAlongModel;
class PlaybackModel;
class SensorsModel;

// The running time of a play-along session.
class DurationModel : public StateModel
{
public:
    // Position, length, section start and section length, in seconds.
    virtual void timeUpdated(const QVector<double>& values, ActivityTrackingHandler* tracking,
                             PlayAlongModel* playAlong, PlaybackModel* playback, SensorsModel* sensors,
                             CourseModel* course)
    {
    }

    // The song position in seconds, a seek, and the pause of the section panel.
    virtual double position() const { return 0; }
    virtual void updateProgress(double seconds) {}
    virtual void pausePressed(PlayAlongModel* playAlong) {}
};

} // namespace kadenzo

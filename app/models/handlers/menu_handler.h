#pragma once

#include <QString>

namespace kadenzo
{

class DurationModel;
class PlayAlongModel;
class PlaybackModel;
class VolumeModel;

// Runs the commands of the host's menu bar ("pause play", "restart", ...).
// The commands come with the app shell; one shared instance.
class MenuHandler
{
public:
    virtual ~MenuHandler() = default;

    static MenuHandler& shared();

    virtual void handleClick(const QString& command, PlayAlongModel* playAlong, PlaybackModel* playback,
                             VolumeModel* volume, DurationModel* duration)
    {
    }
};

} // namespace kadenzo

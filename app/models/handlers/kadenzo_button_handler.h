#pragma once

namespace kadenzo
{

class DrumKitModel;
class DurationModel;
class PlayAlongModel;
class PlaybackModel;
class VolumeModel;

// What the buttons of the second-generation sensors do. The actions come
// with the sensor buttons; one shared instance.
class KadenzoButtonHandler
{
public:
    virtual ~KadenzoButtonHandler() = default;

    static KadenzoButtonHandler& shared();

    virtual void handleButtonPress(int sensor, int button, bool pressed, PlaybackModel* playback,
                                   DurationModel* duration, PlayAlongModel* playAlong, DrumKitModel* drumKit,
                                   VolumeModel* volume)
    {
    }
};

} // namespace kadenzo

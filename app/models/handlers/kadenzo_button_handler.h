#pragma once

#include "models/handlers/button_double_click_listener.h"

#include <array>
#include <memory>

namespace kadenzo
{

class Clock;
class DrumKitModel;
class DurationModel;
class PlayAlongModel;
class PlaybackModel;
class VolumeModel;

// What a double click of a sensor button does: stick button 1 plays or
// pauses the song, stick button 2 mutes or unmutes the metronome, a foot
// sensor's button swaps its pedal between hi-hat and kick. Both sticks share
// the two stick listeners. The start owns the app's one; UI thread only.
class KadenzoButtonHandler
{
public:
    explicit KadenzoButtonHandler(Clock& clock);
    KadenzoButtonHandler();
    virtual ~KadenzoButtonHandler();

    // One button event; only a release (pressed false) counts as a click.
    // Every model may be null.
    virtual void handleButtonPress(int sensor, int button, bool pressed, PlaybackModel* playback,
                                   DurationModel* duration, PlayAlongModel* playAlong, DrumKitModel* drumKit,
                                   VolumeModel* volume);

private:
    // Stick button 1, stick button 2, left pedal, right pedal.
    std::array<std::unique_ptr<ButtonDoubleClickListener>, 4> m_listeners;
};

} // namespace kadenzo

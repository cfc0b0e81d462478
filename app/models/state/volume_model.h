#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// The levels and mutes of the playback channels. Its state comes with the volume settings.
class VolumeModel : public StateModel
{
public:
    enum Channel
    {
        vocals,
        instrumentals,
        metronome,
        drums,
        drumsPlayback,
    };

    virtual bool isMuted(Channel channel) const { return false; }
    // Mutes or unmutes a channel: sets its native volume, notifies and
    // stores the mute. Comes with the audio settings.
    virtual void muteVolume(Channel channel, bool muted) {}
};

} // namespace kadenzo

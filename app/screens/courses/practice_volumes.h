#pragma once

#include "models/enums/practice_mode.h"

namespace kadenzo
{

class VolumeModel;

// The vocal mute, the guide mute and the guide level before a practice start.
// A guided run mutes the vocals and plays the guide drums at half the drums'
// level; after it they go back. Free practice leaves them as they are.
class PracticeVolumes
{
public:
    // Remembers `volume`'s settings and sets the run's (none: the defaults
    // are kept and nothing set).
    PracticeVolumes(VolumeModel* volume, PracticeMode mode);

    // Puts back what a guided run changed.
    void restore(VolumeModel* volume) const;

private:
    PracticeMode m_mode;
    bool m_vocalMuted = false;
    bool m_guideMuted = false;
    double m_guideLevel = 0.5;
};

} // namespace kadenzo

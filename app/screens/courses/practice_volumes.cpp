/*
 * The constructor reads both mute flags and the guide level before it writes any of them, so
 * restore() can put the same values back. It only undoes the run when it is given the same model.
 */
#include "screens/courses/practice_volumes.h"

#include "models/state/volume_model.h"

namespace kadenzo
{

PracticeVolumes::PracticeVolumes(VolumeModel* volume, PracticeMode mode) : m_mode(mode)
{
    if (!volume)
    {
        return;
    }
    m_vocalMuted = volume->isMuted(VolumeType::vocalTrack);
    m_guideMuted = volume->isMuted(VolumeType::drumsPlayback);
    m_guideLevel = volume->level(VolumeType::drumsPlayback);
    if (mode == PracticeMode::guidedPractice)
    {
        volume->muteVolume(VolumeType::vocalTrack, true);
        volume->muteVolume(VolumeType::drumsPlayback, false);
        // A drums level of 0.8 puts the guide at 0.4.
        volume->updateVolume(VolumeType::drumsPlayback, volume->level(VolumeType::drums) / 2.0);
    }
}

void PracticeVolumes::restore(VolumeModel* volume) const
{
    if (m_mode != PracticeMode::guidedPractice || !volume)
    {
        return;
    }
    volume->muteVolume(VolumeType::vocalTrack, m_vocalMuted);
    volume->muteVolume(VolumeType::drumsPlayback, m_guideMuted);
    volume->updateVolume(VolumeType::drumsPlayback, m_guideLevel);
}

} // namespace kadenzo

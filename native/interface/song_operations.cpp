/*
 * Controls song playback: loading, play, pause, stop, fades, position, speed and volume. While a
 * fade runs, these operations hand themselves to songFade instead of acting, so they do not
 * disturb its gains. Playing puts the music handler's audio callbacks on the device, and pausing
 * or stopping takes them off again. The stored volumes and songStarted carry the mix from one
 * operation to the next.
 */
#include "interface/user_action_handler.h"

namespace kadenzo
{
namespace
{
constexpr int fadeStepsPerFactor = 20;
constexpr int crossFadeSteps = 20;
} // namespace

void UserActionHandler::registerTracks()
{
    // The flag makes repeated calls harmless: playSong calls this each time, and without it a
    // second play would register the tracks again.
    if (tracksRegistered || deviceManager == nullptr || musicHandler == nullptr)
        return;
    tracksRegistered = true;
    std::vector<juce::AudioIODeviceCallback*> callbacks;
    {
        // The lock covers only the copying of the list and is released before the device manager
        // is called.
        const juce::ScopedLock sl(musicHandler->getLock());
        callbacks = musicHandler->getAudioCallbacks();
    }
    for (auto* callback : callbacks)
    {
        deviceManager->addAudioCallback(callback);
        // Remembers exactly what was added, so unregisterTracks removes these callbacks without
        // asking the music handler again.
        registeredTracks.add(callback);
    }
}

void UserActionHandler::unregisterTracks()
{
    if (!tracksRegistered)
        return;
    tracksRegistered = false;
    // Even without a device manager the flag and the list are reset, so a later registerTracks
    // starts afresh.
    if (deviceManager != nullptr)
        for (auto* callback : registeredTracks)
            deviceManager->removeAudioCallback(callback);
    registeredTracks.clear();
}

// Returns true when a fade is running and has been given the work; the caller must then return at
// once. On false the work is dropped unused and the caller carries on. The work runs later, so it
// must capture its arguments by value, as the callers here do.
bool UserActionHandler::deferDuringFade(std::function<void()> work)
{
    if (!songFade.isRunning())
        return false;
    songFade.defer(std::move(work));
    return true;
}

void UserActionHandler::sendMidiFile(SharedBytes bytes)
{
    if (deferDuringFade([this, bytes] { sendMidiFile(bytes); }))
        return;
    if (midiHandler != nullptr)
        midiHandler->addJob(std::move(bytes));
}

void UserActionHandler::sendMusicFiles(SharedBytes vocals, SharedBytes instrumentals, int preview)
{
    if (deferDuringFade([this, vocals, instrumentals, preview]
                        { sendMusicFiles(vocals, instrumentals, preview); }))
        return;
    if (musicHandler != nullptr)
        musicHandler->addMusic(std::move(vocals), std::move(instrumentals), preview);
}

void UserActionHandler::playSong()
{
    if (deferDuringFade([this] { playSong(); }))
        return;
    if (musicHandler == nullptr || synth == nullptr)
        return;
    registerTracks();
    songStarted = true;
    musicHandler->play();
    // A fade-out ends with both track gains at 0, so each play puts the stored volumes back.
    musicHandler->setTrackGain(0, vocalsVolume);
    musicHandler->setTrackGain(1, instrumentalsVolume);
}

void UserActionHandler::pauseSong()
{
    if (deferDuringFade([this] { pauseSong(); }))
        return;
    if (musicHandler == nullptr)
        return;
    // songStarted stays true through a pause, so setVolume still reaches the tracks.
    musicHandler->pause();
    unregisterTracks();
}

void UserActionHandler::stopSong()
{
    if (deferDuringFade([this] { stopSong(); }))
        return;
    // The tracks leave the device first, so it no longer calls them while the music handler stops.
    unregisterTracks();
    if (musicHandler != nullptr)
        musicHandler->stop();
    songStarted = false;
}

void UserActionHandler::stopSongWithFadeOut(int factor)
{
    if (deferDuringFade([this, factor] { stopSongWithFadeOut(factor); }))
        return;
    if (musicHandler == nullptr)
        return;
    songFade.start(
        fadeStepsPerFactor * juce::jmax(1, factor),
        [this](int step, int steps)
        {
            // At step 15 of 60 the gain is 0.75, and it reaches 0 when step equals steps.
            const auto gain = 1.0 - (double)step / steps;
            musicHandler->setTrackGain(0, gain);
            musicHandler->setTrackGain(1, gain);
        },
        [this]
        {
            // Ends in the same state as stopSong, but only after the last fade step.
            unregisterTracks();
            musicHandler->stop();
            songStarted = false;
        });
}

void UserActionHandler::startTutorialCrossFade()
{
    if (deferDuringFade([this] { startTutorialCrossFade(); }))
        return;
    if (musicHandler == nullptr)
        return;
    songFade.start(
        crossFadeSteps,
        [this](int step, int steps)
        {
            // Rises from 0 towards 1: step 5 of 20 gives 0.25. Nothing follows the fade, so the
            // tracks stay as they are.
            const auto gain = (double)step / steps;
            musicHandler->setTrackGain(0, gain);
            musicHandler->setTrackGain(1, gain);
        },
        nullptr);
}

void UserActionHandler::setSongPosition(double seconds)
{
    if (deferDuringFade([this, seconds] { setSongPosition(seconds); }))
        return;
    if (musicHandler != nullptr)
        musicHandler->setPosition(seconds);
}

void UserActionHandler::setSongSection(double start, double length)
{
    if (deferDuringFade([this, start, length] { setSongSection(start, length); }))
        return;
    if (musicHandler != nullptr)
        musicHandler->setSection(start, length);
}

void UserActionHandler::setPlaybackSpeed(double speed)
{
    if (deferDuringFade([this, speed] { setPlaybackSpeed(speed); }))
        return;
    if (musicHandler != nullptr)
        musicHandler->setSpeed(speed);
}

void UserActionHandler::setVolume(int channel, double level)
{
    if (deferDuringFade([this, channel, level] { setVolume(channel, level); }))
        return;
    if (synth == nullptr)
        return;
    // Channels 0 and 1 are always stored but reach the tracks only once a song has started; until
    // then playSong applies them. Channels 2 to 4 go straight to the synth, and other numbers are
    // ignored.
    switch (channel)
    {
    case 0:
        vocalsVolume = level;
        if (songStarted && musicHandler != nullptr)
            musicHandler->setTrackGain(0, level);
        break;
    case 1:
        instrumentalsVolume = level;
        if (songStarted && musicHandler != nullptr)
            musicHandler->setTrackGain(1, level);
        break;
    case 2:
        synth->setMetronomeGain((float)level);
        break;
    case 3:
        synth->setDrumGain((float)level);
        break;
    case 4:
        synth->setSongDrumGain((float)level);
        break;
    default:
        break;
    }
}
} // namespace kadenzo

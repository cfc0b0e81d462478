#pragma once

#include "audio/kadenzo_audio_player.h"
#include "audio/metronome.h"
#include "audio/midi_audio_player.h"
#include "interface/message_thread_timer.h"
#include "interface/shared_bytes.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace kadenzo
{
// The song transport: opens the backing tracks on "musicLoader" (each then
// decoded ahead on its own "trackReadAhead" thread), keeps the song's MIDI
// drum player and the metronome in step with the instrumental track's clock,
// and reports the music time every 200 ms while playing.
//
// Track players are swapped, unregistered and destroyed on the message thread
// only: the loader hands finished players over, with their first stretch
// decoded, through an async update. A section's start and length reach each
// player, and the MIDI player, in one step.
class MusicHandler : private juce::Thread,
                     private MessageThreadTimer,
                     private juce::AsyncUpdater,
                     public MidiAudioPlayer::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void musicTimeUpdated(double position, double length, double sectionStart,
                                      double sectionLength) = 0;
        virtual void midiMessagePlayed(const juce::MidiMessage& message) = 0;
    };

    static constexpr int musicTimePeriodMs = 200;
    // How long the loader waits for a new track's first read-ahead.
    static constexpr int bufferTimeoutMs = 2000;

    MusicHandler();
    ~MusicHandler() override;

    juce::CriticalSection& getLock() noexcept { return lock; }
    Metronome& getMetronome() noexcept { return metronome; }

    // Called on the message thread before new tracks replace the current
    // ones, so the owner can take the current ones off the audio device.
    void setBeforeTracksReplaced(std::function<void()> callback)
    {
        beforeTracksReplaced = std::move(callback);
    }

    // Callers hold the handler's lock.
    void addListener(Listener* listener);
    void setMidiSequence(const juce::MidiMessageSequence& sequence);
    void setSampleRate(double rate);
    KadenzoAudioPlayer* getInstrumentals() noexcept { return instrumentals.get(); }
    KadenzoAudioPlayer* getVocals() noexcept { return vocals.get(); }
    MidiAudioPlayer* getMidiPlayer() noexcept { return midiPlayer.get(); }
    // The instrumentals' then the vocals' device callback, as far as they exist.
    std::vector<juce::AudioIODeviceCallback*> getAudioCallbacks();

    // Message thread; each takes the handler's lock.
    void addMusic(SharedBytes vocalsBytes, SharedBytes instrumentalsBytes, int preview);
    void play();
    void pause();
    void stop();
    void setPosition(double seconds);
    void setSection(double start, double length);
    void setSpeed(double speed);
    void setTrackGain(int track, double level);
    void updateMusicTime();
    bool isMusicTimeRunning() const { return isTimerRunning(); }

    // MidiAudioPlayer::Listener (the MIDI player's timer thread).
    void midiMessagePlayed(const juce::MidiMessage& message) override;

    // Blocks until the loader has handed over every queued job (tests).
    bool waitUntilLoaded(int timeoutMs);

private:
    struct Job
    {
        SharedBytes vocals, instrumentals;
    };
    struct Loaded
    {
        std::unique_ptr<KadenzoAudioPlayer> vocals, instrumentals;
    };

    void run() override;
    void timerCallback() override { updateMusicTime(); }
    void handleAsyncUpdate() override;
    std::unique_ptr<KadenzoAudioPlayer> makePlayer(const SharedBytes& bytes, bool loop) const;

    juce::CriticalSection lock;
    juce::Array<Listener*> listeners;
    Metronome metronome;
    std::unique_ptr<MidiAudioPlayer> midiPlayer;
    std::unique_ptr<KadenzoAudioPlayer> instrumentals;
    std::unique_ptr<KadenzoAudioPlayer> vocals;
    std::deque<Job> jobs;
    std::deque<Loaded> loaded;
    int jobsInFlight = 0;
    double outputRate = 44100.0;
    bool preview = false;
    std::function<void()> beforeTracksReplaced;
};
} // namespace kadenzo

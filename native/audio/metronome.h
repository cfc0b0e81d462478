#pragma once

#include "audio/kadenzo_audio_player.h"
#include "audio/tempo_map.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace kadenzo
{
// Clicks on the beats of the song's tempo map while a song plays: a high click
// (76) on the first beat of a bar, a normal one (75) on the others, internal
// channel -12. A beat's click sounds on the instrumental track's sample for
// that beat: after every block the track says what its next block plays, and
// each click in it goes to the listeners with its frame in that block. So the
// clicks follow the track's clock whatever the speed, the jumps and the loops,
// to the sample.
//
// Threads: the message thread sets the tempo map and the song length, builds
// the clicks, starts and stops the metronome and changes the listeners, under
// the metronome's lock. The audio thread (playerBlockAhead) reads the clicks
// and the listeners while the metronome runs, without a lock; the message
// thread changes them only after it has stopped the metronome for the audio
// thread, and that stop waits, on the message thread, until the audio thread
// has left them (one block's lookup at most).
class Metronome : public KadenzoAudioPlayer::AudioPlayerListener
{
public:
    class MetronomeListener
    {
    public:
        virtual ~MetronomeListener() = default;
        // Audio thread: a click that sounds `frame` frames into the next audio
        // block (a frame past that block's end falls into the blocks after it).
        virtual void metronomeClick(int channel, int note, float velocity, int frame) = 0;
        // Message thread, when the metronome stops: the clicks handed over
        // and not sounded yet belong to the blocks that the track no longer plays.
        virtual void metronomeStopped() {}
    };

    struct Click
    {
        double time = 0.0;
        bool firstBeat = false;
    };

    static constexpr int clickChannel = -12;
    static constexpr int normalNote = 75;
    // Bounds of the click list, whatever the song says: tempos above this
    // click at this rate, and a list never grows past this many clicks
    // (over 3 hours at 1000 bpm).
    static constexpr double maxTempo = 1000.0;
    static constexpr size_t maxClicks = 200000;

    Metronome() = default;
    ~Metronome() override;

    juce::CriticalSection& getLock() noexcept { return lock; }

    // Callers hold the metronome's lock.
    void setTempoMap(const TempoList& newTempos, const TimeSignatureList& newTimeSignatures);
    void addListener(MetronomeListener* listener);
    void removeListener(MetronomeListener* listener);
    void setSongLength(double seconds) { songLength = seconds; }
    // The clicks from 0 to the song's end, on the beats; only while there are
    // none (so a pause keeps them and a stop has them built again). Linear in
    // clicks + tempos + signatures.
    void buildClicks();
    // The clicks sound from the next block that the track settles on.
    void start();
    void stop();
    // Empties the clicks and stops.
    void reset();
    bool isRunning() const noexcept { return running.load(); }

    const TempoList& getTempos() const noexcept { return tempos; }
    const TimeSignatureList& getTimeSignatures() const noexcept { return timeSignatures; }
    const std::vector<Click>& getClicks() const noexcept { return clicks; }

    // Audio thread: the clicks in the instrumental track's next block.
    void playerBlockAhead(const KadenzoAudioPlayer::BlockAhead& next) override;

private:
    // Message thread: returns once the audio thread reads nothing more.
    void withdraw();
    void tellStopped();

    juce::CriticalSection lock;
    juce::Array<MetronomeListener*> listeners;
    double songLength = 0.0;
    std::vector<Click> clicks;
    TimeSignatureList timeSignatures;
    TempoList tempos;

    // While set, the audio thread reads the clicks and the listeners.
    std::atomic<bool> running{false};
    // Audio threads inside playerBlockAhead.
    std::atomic<int> audioInside{0};
};
} // namespace kadenzo

#pragma once

#include "audio/latest_value.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace kadenzo
{
// Plays the note-ons of one MIDI track in time with the song: its own clock
// advances on a 3 ms high-resolution timer, scaled by the speed, and is pulled
// back to the backing track's clock by sync(). Every note sounds 50 ms after
// its time in the file.
class MidiAudioPlayer : private juce::HighResolutionTimer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void midiMessagePlayed(const juce::MidiMessage& message) = 0;
    };

    static constexpr int tickPeriodMs = 3;
    static constexpr double noteDelay = 0.05;
    static constexpr double wrapLead = 0.075;
    static constexpr double jumpLimit = 0.5;
    static constexpr double stallLimitMs = 500.0;
    static constexpr double stallAdvanceMs = 10.0;

    // A millisecond counter; the timer ticks read it.
    using Clock = std::function<double()>;
    static double systemClockMs() { return juce::Time::getMillisecondCounterHiRes(); }

    // Keeps a copy of every note-on with a velocity above 0, in time order.
    // `clockMs` is read on the timer thread and by sync(seconds).
    explicit MidiAudioPlayer(const juce::MidiMessageSequence& track, Clock clockMs = &systemClockMs);
    ~MidiAudioPlayer() override;

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    void start() { startTimer(tickPeriodMs); }
    void stop() { stopTimer(); }
    bool isRunning() const noexcept { return isTimerRunning(); }

    // One timer tick at the given millisecond counter.
    void tick(double nowMs);
    // Pulls the clock to the song position.
    void sync(double seconds);
    void sync(double seconds, double nowMs);

    // The stretch that repeats while `looping`; set whole, so that a tick
    // never sees a new start with an old end.
    struct Section
    {
        double start = 0.0;
        double end = 0.0;
        bool looping = false;
    };

    // Message thread.
    void setSection(const Section& newSection) noexcept { section.write(newSection); }
    void setSpeed(double newSpeed) noexcept { speed = newSpeed; }

    double getPosition() const;
    int getNumNotes() const noexcept { return sequence.getNumEvents(); }

private:
    void hiResTimerCallback() override { tick(clock()); }
    void playEvents(double newPosition, double oldPosition, const Section& current);

    const Clock clock;
    juce::Array<Listener*> listeners;
    juce::MidiMessageSequence sequence;
    double position = 0.0;
    double lastTick = 0.0;
    int lastPlayedIndex = -1;
    // Read under playerLock.
    LatestValue<Section> section;
    std::atomic<double> speed{1.0};
    juce::CriticalSection playerLock;
};
} // namespace kadenzo

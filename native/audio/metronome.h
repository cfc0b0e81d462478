#pragma once

#include "audio/click_timer.h"
#include "audio/kadenzo_audio_player.h"
#include "audio/tempo_map.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

namespace kadenzo
{
// Clicks on the beats of the song's tempo map while a song plays: a high click
// (76) on the first beat of a bar, a normal one (75) on the others, internal
// channel -12. The timer is re-armed after every click from the position that
// the instrumental track publishes once per audio block, and at once when
// that position jumps back.
class Metronome : public KadenzoAudioPlayer::AudioPlayerListener
{
public:
    class MetronomeListener
    {
    public:
        virtual ~MetronomeListener() = default;
        virtual void metronomeClick(int channel, int note, float velocity) = 0;
    };

    struct Click
    {
        double time = 0.0;
        bool firstBeat = false;
    };

    // What the metronome arms; the default is a ClickTimer.
    class Timer
    {
    public:
        virtual ~Timer() = default;
        virtual void startTimer(int periodMs) = 0;
        // Never waits for a callback in progress.
        virtual void stopTimer() = 0;
        virtual bool isTimerRunning() const = 0;
        virtual int getTimerInterval() const = 0;
        virtual void setPolling(bool shouldPoll) = 0;
        // Audio thread: asks for pollPosition() on the timer's side soon,
        // without locking, allocating or waiting.
        virtual void nudge() noexcept = 0;
    };

    static constexpr int clickChannel = -12;
    static constexpr int normalNote = 75;
    static constexpr double clickOffset = 0.055;
    static constexpr double jumpBack = 0.1;
    // Bounds of the click list, whatever the song says: tempos above this
    // click at this rate, and a list never grows past this many clicks
    // (over 3 hours at 1000 bpm).
    static constexpr double maxTempo = 1000.0;
    static constexpr size_t maxClicks = 200000;

    Metronome();
    // With a timer made by `makeTimer` (tests drive it by hand).
    explicit Metronome(std::unique_ptr<Timer> timer);
    ~Metronome() override;

    juce::CriticalSection& getLock() noexcept { return lock; }

    // Callers hold the metronome's lock.
    void setTempoMap(const TempoList& newTempos, const TimeSignatureList& newTimeSignatures);
    void addListener(MetronomeListener* listener);
    void removeListener(MetronomeListener* listener);
    void setSongLength(double seconds) { songLength = seconds; }
    void setPosition(double seconds);
    void setSpeed(double newSpeed) { speed = newSpeed; }
    void setSection(double start, double length);
    void clearSection() { setSection(0.0, 0.0); }
    // Message thread, under the lock: the clicks from 0 to the song's end,
    // linear in clicks + tempos + signatures.
    void buildClicks();
    void start();
    void schedule();
    void stop();
    // Empties the clicks, speed 1, timer stopped.
    void reset();

    const TempoList& getTempos() const noexcept { return tempos; }
    const TimeSignatureList& getTimeSignatures() const noexcept { return timeSignatures; }
    const std::vector<Click>& getClicks() const noexcept { return clicks; }
    const Click& getCurrentClick() const noexcept { return current; }
    double getPosition() const noexcept { return position; }
    double getSpeed() const noexcept { return speed; }
    Timer& getTimer() noexcept { return *timer; }

    // Audio thread: publishes the position, and nudges the timer's side when
    // the position jumps back (a loop wrap), which re-arms from there.
    void playerPositionChanged(double seconds) override;

    // Timer side (the timer's thread), each under the metronome's lock.
    void timerCallback();
    void pollPosition();

private:
    void takePublishedPosition();
    int periodFor(double clickTime) const;
    void click(const Click& c);

    juce::CriticalSection lock;
    std::unique_ptr<Timer> timer;
    juce::Array<MetronomeListener*> listeners;
    Click current;
    double position = 0.0;
    double speed = 1.0;
    double songLength = 0.0;
    double sectionStart = 0.0;
    double sectionLength = 0.0;
    double lastClickedPosition = -1.0;
    std::vector<Click> clicks;
    TimeSignatureList timeSignatures;
    TempoList tempos;

    std::atomic<double> publishedPosition{0.0};
    std::atomic<unsigned> publishCount{0};
    unsigned takenCount = 0;
    double lastPublished = 0.0; // audio thread's own
};
} // namespace kadenzo

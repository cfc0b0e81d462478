#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace kadenzo
{
// Decodes one backing track ahead of the audio thread. Its own thread
// ("trackReadAhead") reads the track in the order that the current plan gives
// (from a position on, repeating a section or the whole track) into a ring;
// the audio thread only copies decoded samples out of that ring.
//
// Threads: plans are set on the message thread (any one thread at a time);
// the reader is used by the read-ahead thread only; peek(), read() and
// getPublishedPosition() are for the audio thread, which never waits: read()
// gives nothing (the caller plays silence and the position stays) while the
// read-ahead thread swaps a new plan in or while too little is decoded. A
// plan's values reach the audio thread together, in that one swap.
class TrackReadAhead : private juce::Thread
{
public:
    struct Plan
    {
        // Where reading starts, in samples of the track.
        juce::int64 position = 0;
        // A section repeats when its end lies after its start.
        juce::int64 sectionStart = 0;
        juce::int64 sectionEnd = 0;
        // Without a section, the whole track repeats.
        bool looping = false;

        bool hasSection() const noexcept { return sectionEnd > sectionStart; }
    };

    // About 1.5 s at 44.1 kHz.
    static constexpr int defaultCapacity = 1 << 16;
    static constexpr int chunkSamples = 2048;
    // While the track plays, the ring is topped up at this period.
    static constexpr int topUpPeriodMs = 40;

    // Starts reading from the start of the track at once.
    TrackReadAhead(std::unique_ptr<juce::AudioFormatReader> reader, int numChannels,
                   int capacity = defaultCapacity);
    ~TrackReadAhead() override;

    // Message thread. With keepPosition, reading goes on from where the audio
    // thread is (plan.position is ignored).
    void setPlan(const Plan& plan, bool keepPosition);
    Plan getPlan() const;
    // Where the audio thread is, or the new plan's position until the audio
    // thread has it.
    juce::int64 getPosition() const;
    // While active the ring is topped up as the audio thread empties it;
    // inactive, the thread sleeps once the ring is full.
    void setActive(bool shouldBeActive);
    // True once the ring holds as much of the current plan as it can: at
    // once while it is full, else after the thread has topped it up.
    bool waitUntilFilled(int timeoutMs) const;

    juce::int64 getTotalLength() const noexcept { return totalLength; }
    int getCapacity() const noexcept { return capacity; }

    // What the audio thread will read next, as one consistent view.
    struct Ahead
    {
        // False while the read-ahead thread swaps a plan in (nothing else holds).
        bool valid = false;
        juce::uint32 generation = 0;
        // Where the next read starts, and the decoded samples there.
        juce::int64 position = 0;
        juce::int64 available = 0;
        // Reading jumps back from wrapAt to wrapTo (wrapAt 0: never).
        juce::int64 wrapAt = 0, wrapTo = 0;
    };
    // Audio thread.
    Ahead peek() const noexcept;

    // Audio thread: numSamples decoded samples into dest from startSample, or
    // false when they are not there yet, or belong to another plan than
    // `generation` (dest is left as it was).
    bool read(juce::AudioBuffer<float>& dest, int startSample, int numSamples,
              juce::uint32 generation) noexcept;
    // The position after the last block the audio thread read (any thread).
    juce::int64 getPublishedPosition() const noexcept;

    // Reads the track's last sample, so that a compressed track's reader
    // knows where every frame starts before it is handed over: a later seek
    // then jumps there instead of scanning every frame on the way (the
    // thread that loads the track).
    static void buildFrameIndex(juce::AudioFormatReader& reader);

    // How a plan orders the track: `count` samples on from `position`.
    static juce::int64 advance(const Plan& plan, juce::int64 length, juce::int64 position,
                               juce::int64 count) noexcept;
    // A start position in the plan's order (a position past a repeating
    // stretch is folded back into it).
    static juce::int64 normalise(const Plan& plan, juce::int64 length, juce::int64 position) noexcept;

private:
    // What the audio thread reads: swapped by the read-ahead thread under
    // ringLock, advanced by the audio thread under the same lock, tried.
    struct Segment
    {
        juce::uint32 generation = 0;
        Plan plan;
        juce::int64 position = 0;
    };

    void run() override;
    void takeNewPlan();
    // At most chunkSamples.
    void fill(int count);
    juce::uint64 pack(juce::uint32 generation, juce::int64 position) const noexcept;
    juce::int64 positionLocked() const;

    std::unique_ptr<juce::AudioFormatReader> reader;
    const int numChannels;
    const int capacity;
    const juce::int64 totalLength;
    juce::AudioBuffer<float> ring;
    float* ringChannels[2] = {};
    // The read-ahead thread decodes into this, then copies into the ring.
    juce::AudioBuffer<float> scratch;

    // Message thread's side, read by the read-ahead thread under planLock.
    juce::CriticalSection planLock;
    Plan requested;
    bool keepRequested = false;
    juce::uint32 keepFrom = 0;
    std::atomic<juce::uint32> requestedGeneration{0};
    std::atomic<bool> active{false};

    // Read-ahead thread's own state.
    juce::uint32 producerGeneration = 0;
    juce::int64 producerPosition = 0;
    Plan producerPlan;

    mutable juce::SpinLock ringLock;
    Segment segment;
    std::atomic<juce::int64> readIndex{0};
    std::atomic<juce::int64> writeIndex{0};
    // Generation (top 16 bits) and position (low 48 bits) in one word.
    std::atomic<juce::uint64> published{0};
    std::atomic<juce::uint32> filledGeneration{~0u};
    mutable juce::WaitableEvent filledEvent;

    JUCE_DECLARE_NON_COPYABLE(TrackReadAhead)
};
} // namespace kadenzo

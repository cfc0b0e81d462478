#pragma once

#include "audio/block_queue.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace kadenzo
{
// Device MIDI on its way to the audio thread. Ports add short messages on
// their own threads; each audio block takes the messages that came since the
// block before and places every one a block's time after it came, counted
// from the moment the block is taken, so that hits keep their spacing and all
// sound one block after they came.
//
// The audio thread never waits for a port (a BlockQueue carries them).
//
// Threads: add() from any thread (nothing is allocated); reset() and
// takeBlock() on the audio thread, or while no audio callback runs.
class DeviceMidiQueue
{
public:
    static constexpr int capacity = 1024;

    DeviceMidiQueue();

    // The rate of the blocks to come; forgets queued messages.
    void reset(double sampleRate);

    // A short message (system exclusive ones are refused) with its time
    // stamp in seconds on juce::Time::getMillisecondCounterHiRes()'s clock.
    // False when the queue is full or the message is not a short one.
    bool add(const juce::MidiMessage& message);

    // Appends the messages for a block of `numSamples` that starts now
    // (`nowMs` on the high-resolution counter) to `dest`.
    void takeBlock(juce::MidiBuffer& dest, int numSamples, double nowMs);

private:
    struct Event
    {
        double timeMs;
        juce::uint8 bytes[3];
        juce::uint8 size;
    };

    BlockQueue<Event, capacity> events;

    // Audio thread.
    double sampleRate = 44100.0;
};
} // namespace kadenzo

// The queue that brings device MIDI to the audio thread: where it places each
// message in a block, and what it refuses.
#include "audio/device_midi_queue.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kadenzo;

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 128;
// 1000 * 128 / 44100 is about 2.90 ms.
constexpr double periodMs = 1000.0 * blockSize / rate;

juce::MidiMessage hitAt(double ms, int note = 38)
{
    // JUCE time stamps here are in seconds, while the queue's clock in these tests counts
    // milliseconds.
    return juce::MidiMessage::noteOn(10, note, juce::uint8(100)).withTimeStamp(ms / 1000.0);
}

std::vector<int> positions(const juce::MidiBuffer& buffer)
{
    std::vector<int> result;
    for (const auto meta : buffer)
        result.push_back(meta.samplePosition);
    return result;
}
} // namespace

TEST(DeviceMidiQueue, PlacesEachMessageOneBlockAfterItCame)
{
    DeviceMidiQueue queue;
    queue.reset(rate);
    const double now = 1000.0;

    struct Case
    {
        const char* what;
        std::vector<double> msBeforeNow;
        std::vector<int> placed;
    };
    // The position is the block size less the message's age in samples, rounded and kept within
    // the block. At 44.1 samples per ms, 2.5 ms is 110.25, which leaves 17.75 and so 18; an age of
    // 0 would give 128 and becomes 127.
    const Case cases[] = {
        {"just now", {0.0}, {blockSize - 1}},
        {"1 ms ago", {1.0}, {128 - 44}},
        {"a block ago", {periodMs}, {0}},
        {"before the block before (a late callback)", {periodMs + 2.0}, {0}},
        {"hits in one block keep their spacing", {2.5, 1.0, 0.25}, {18, 84, 117}},
        {"more than a second old", {1500.0}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Even the message that is 1500 ms old is accepted here; its age counts only when the
        // block is taken.
        for (const double ms : c.msBeforeNow)
            ASSERT_TRUE(queue.add(hitAt(now - ms)));
        juce::MidiBuffer block;
        queue.takeBlock(block, blockSize, now);
        EXPECT_EQ(positions(block), c.placed);
    }
}

TEST(DeviceMidiQueue, RefusesLongMessagesAndAFullQueue)
{
    DeviceMidiQueue queue;
    queue.reset(rate);
    const juce::uint8 sysex[] = {0x7d, 0x01, 0x02};
    EXPECT_FALSE(queue.add(juce::MidiMessage::createSysExMessage(sysex, 3)));

    int added = 0;
    // The second condition ends the loop if the queue never refuses.
    while (queue.add(hitAt(1000.0)) && added < 10 * DeviceMidiQueue::capacity)
        ++added;
    // Allows for a ring buffer that keeps one slot empty to tell full from empty.
    EXPECT_GE(added, DeviceMidiQueue::capacity - 1);
    EXPECT_LT(added, 10 * DeviceMidiQueue::capacity);

    juce::MidiBuffer block;
    queue.takeBlock(block, blockSize, 1000.0);
    EXPECT_EQ(block.getNumEvents(), added);
    // Taking the block has freed the slots, so adding works again.
    EXPECT_TRUE(queue.add(hitAt(1000.0)));
}

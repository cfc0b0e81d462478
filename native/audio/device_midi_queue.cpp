#include "audio/device_midi_queue.h"

namespace kadenzo
{
DeviceMidiQueue::DeviceMidiQueue()
{
    reset(sampleRate);
}

void DeviceMidiQueue::reset(double rate)
{
    sampleRate = rate > 0 ? rate : 44100.0;
    events.clear();
}

bool DeviceMidiQueue::add(const juce::MidiMessage& message)
{
    const int size = message.getRawDataSize();
    if (message.isSysEx() || size <= 0 || size > 3)
        return false;
    Event e{message.getTimeStamp() * 1000.0, {}, juce::uint8(size)};
    for (int i = 0; i < size; ++i)
        e.bytes[i] = message.getRawData()[i];
    return events.add(e);
}

void DeviceMidiQueue::takeBlock(juce::MidiBuffer& dest, int numSamples, double nowMs)
{
    if (numSamples <= 0)
        return;
    // Each message is placed one block after it came: at its distance from
    // the moment one block before now. A message older than that (a callback
    // that ran late) starts the block.
    const double referenceMs = nowMs - 1000.0 * numSamples / sampleRate;
    events.take(
        [&](const Event& e)
        {
            if (e.timeMs < referenceMs - staleEventMs)
                return;
            const auto offset = juce::roundToInt((e.timeMs - referenceMs) * sampleRate / 1000.0);
            dest.addEvent(e.bytes, e.size, juce::jlimit(0, numSamples - 1, offset));
        });
}
} // namespace kadenzo

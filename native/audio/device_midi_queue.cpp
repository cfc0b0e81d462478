#include "audio/device_midi_queue.h"

namespace kadenzo
{
namespace
{
// Messages older than this when their block is taken are not played.
constexpr double staleMs = 1000.0;
} // namespace

DeviceMidiQueue::DeviceMidiQueue()
{
    reset(sampleRate);
}

void DeviceMidiQueue::reset(double rate)
{
    sampleRate = rate > 0 ? rate : 44100.0;
    const juce::SpinLock::ScopedLockType sl(producerLock);
    fifo.reset();
}

bool DeviceMidiQueue::add(const juce::MidiMessage& message)
{
    const int size = message.getRawDataSize();
    if (message.isSysEx() || size <= 0 || size > 3)
        return false;
    const juce::SpinLock::ScopedLockType sl(producerLock);
    const auto scope = fifo.write(1);
    if (scope.blockSize1 + scope.blockSize2 < 1)
        return false;
    auto& e = events[size_t(scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
    e.timeMs = message.getTimeStamp() * 1000.0;
    e.size = juce::uint8(size);
    for (int i = 0; i < 3; ++i)
        e.bytes[i] = i < size ? message.getRawData()[i] : juce::uint8(0);
    return true;
}

void DeviceMidiQueue::takeBlock(juce::MidiBuffer& dest, int numSamples, double nowMs)
{
    if (numSamples <= 0)
        return;
    // Each message is placed one block after it came: at its distance from
    // the moment one block before now. A message older than that (a callback
    // that ran late) starts the block.
    const double referenceMs = nowMs - 1000.0 * numSamples / sampleRate;

    const auto scope = fifo.read(fifo.getNumReady());
    const auto place = [&](int start, int count)
    {
        for (int i = start; i < start + count; ++i)
        {
            const auto& e = events[size_t(i)];
            // Hits held while no block was taken (a stopped device) are dropped.
            if (e.timeMs < referenceMs - staleMs)
                continue;
            const auto offset = juce::roundToInt((e.timeMs - referenceMs) * sampleRate / 1000.0);
            dest.addEvent(e.bytes, e.size, juce::jlimit(0, numSamples - 1, offset));
        }
    };
    place(scope.startIndex1, scope.blockSize1);
    place(scope.startIndex2, scope.blockSize2);
}
} // namespace kadenzo

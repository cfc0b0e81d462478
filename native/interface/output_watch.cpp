#include "interface/output_watch.h"

#include "interface/default_output.h"
#include "interface/scoped_thread_name.h"

namespace kadenzo
{
namespace
{
int activeOutputs(juce::AudioIODevice& device)
{
    return device.getActiveOutputChannels().countNumberOfSetBits();
}

// The library's stereo, or the device's one channel.
int wantedOutputs(juce::AudioIODevice& device)
{
    return juce::jmin(outputChannelCount, device.getOutputChannelNames().size());
}
} // namespace

OutputWatch::OutputWatch(juce::AudioDeviceManager& m, std::function<void()> onSilenceChanged)
    : manager(m), silenceChanged(std::move(onSilenceChanged))
{
}

OutputWatch::~OutputWatch()
{
    stopTimer();
}

void OutputWatch::watch()
{
    reopens = 0;
    startTimer(firstLookMs);
}

void OutputWatch::stop()
{
    stopTimer();
}

void OutputWatch::deviceChanged()
{
    if (!silent)
        return;
    auto* device = manager.getCurrentAudioDevice();
    if (device == nullptr || !device->isOpen())
        return;
    const int active = activeOutputs(*device);
    if (active > 0)
        silent = false;
    // Opened again since the watch gave up, or changed in some other way:
    // one that does not play into all its connections gets its reopens over.
    if (active >= wantedOutputs(*device))
        stopTimer();
    else if (!isTimerRunning())
        watch();
}

void OutputWatch::timerCallback()
{
    auto* device = manager.getCurrentAudioDevice();
    if (device == nullptr || !device->isOpen())
    {
        stopTimer();
        return;
    }
    // A server that applied some of the connections before the device looked
    // and the others after leaves it playing into only some of them (one
    // side of the kit lost): that output is reopened too.
    const int active = activeOutputs(*device);
    if (active >= wantedOutputs(*device))
    {
        stopTimer();
        setSilent(false);
        return;
    }
    if (reopens >= maximumReopens)
    {
        stopTimer();
        setSilent(active == 0);
        return;
    }
    ++reopens;
    {
        const ScopedThreadName driver(driverThreadName);
        manager.closeAudioDevice();
        manager.restartLastAudioDevice();
    }
    startTimer(firstLookMs << reopens);
    // The reopen's change broadcast reaches the manager's listeners while the
    // watch runs, never after it has given up, where it would start the
    // reopens over.
    manager.dispatchPendingMessages();
}

void OutputWatch::setSilent(bool isSilentNow)
{
    if (silent == isSilentNow)
        return;
    silent = isSilentNow;
    if (silenceChanged)
        silenceChanged();
}
} // namespace kadenzo

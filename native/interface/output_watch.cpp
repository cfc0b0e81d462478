#include "interface/output_watch.h"

#include "interface/scoped_thread_name.h"

namespace kadenzo
{
OutputWatch::OutputWatch(juce::AudioDeviceManager& m) : manager(m) {}

OutputWatch::~OutputWatch()
{
    stopTimer();
}

void OutputWatch::watch()
{
    reopens = 0;
    startTimer(lookPeriodMs);
}

void OutputWatch::stop()
{
    stopTimer();
}

void OutputWatch::timerCallback()
{
    auto* device = manager.getCurrentAudioDevice();
    if (device == nullptr || !device->isOpen() || !device->getActiveOutputChannels().isZero())
    {
        stopTimer();
        return;
    }
    if (reopens >= maximumReopens)
    {
        stopTimer();
        return;
    }
    ++reopens;
    const ScopedThreadName driver(driverThreadName);
    manager.closeAudioDevice();
    manager.restartLastAudioDevice();
    startTimer(lookPeriodMs << reopens);
}
} // namespace kadenzo

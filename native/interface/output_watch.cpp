#include "interface/output_watch.h"

#include "interface/scoped_thread_name.h"

namespace kadenzo
{
namespace
{
bool playsIntoConnections(juce::AudioIODevice& device)
{
    return !device.getActiveOutputChannels().isZero();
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
    if (playsIntoConnections(*device))
    {
        stopTimer();
        silent = false;
    }
    else if (!isTimerRunning())
    {
        // Opened again since the watch gave up, or changed in some other
        // way: the reopens start over.
        watch();
    }
}

void OutputWatch::timerCallback()
{
    auto* device = manager.getCurrentAudioDevice();
    if (device == nullptr || !device->isOpen())
    {
        stopTimer();
        return;
    }
    if (playsIntoConnections(*device))
    {
        stopTimer();
        setSilent(false);
        return;
    }
    if (reopens >= maximumReopens)
    {
        stopTimer();
        setSilent(true);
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

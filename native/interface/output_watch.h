#pragma once

#include "interface/message_thread_timer.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

namespace kadenzo
{
// Sees that an output the library opened plays into its connections.
//
// A JACK device counts an output channel active, and calls its callback at
// all, only while it sees the channel's port connected. It looks right after
// it connects its ports when it opens, and again whenever the server tells it
// of a connection; but the server applies connections only between its
// periods, and a look waits for a single period. When the periods run long,
// as they do on a busy machine, the server tells of the connections before it
// applies them, both looks find none, and the device stays open with no
// active channel for good: everything it should play stands still, silently.
//
// After each open, the watch looks at the device; while it is open with fewer
// active outputs than the library plays into (none, or some when the server applied part
// of the connections in time), it is closed and opened again through the device manager
// (its callbacks stay registered), a bounded number of times, each time
// waiting twice as long before it looks again, so that a reopen gets past a
// spell of load rather than racing it again at once.
// A device that is gone or closed is the manager's to report.
//
// When the last reopen still plays into nothing, the watch gives up and the
// output counts as silent (into some of its connections: it is left as it
// plays): the user has to be told, as when no device opens.
// It stays silent until a look finds the output playing: one the next watch()
// makes, or one when the manager's device changes (deviceChanged()), which
// also gives a device that is open but still plays into nothing a fresh
// watch. `silenceChanged` is called when the watch's own looks find the
// output silent or playing again; a change of the manager's device is
// reported by whoever listens to the manager.
//
// Message thread only: start, stop and destroy it there; `silenceChanged`
// is called there too.
class OutputWatch : private MessageThreadTimer
{
public:
    // How long the device is first given to take up its connections (the
    // wait doubles after each reopen), and how often it is reopened.
    static constexpr int lookPeriodMs = 300;
    static constexpr int maximumReopens = 5;

    OutputWatch(juce::AudioDeviceManager& manager, std::function<void()> silenceChanged);
    ~OutputWatch() override;

    // The manager opened an output: watch it from now on, with a fresh count
    // of reopens.
    void watch();
    void stop();
    // The manager's device changed (its change broadcast).
    void deviceChanged();

    // Every reopen left the output playing into none of its connections.
    bool isSilent() const noexcept { return silent; }
    bool isWatching() const noexcept { return isTimerRunning(); }
    // The first wait, for tests that cannot spend seconds on the reopens.
    void setLookPeriod(int milliseconds) { firstLookMs = milliseconds; }

private:
    void timerCallback() override;
    void setSilent(bool isSilentNow);

    juce::AudioDeviceManager& manager;
    std::function<void()> silenceChanged;
    int firstLookMs = lookPeriodMs;
    int reopens = 0;
    bool silent = false;
};
} // namespace kadenzo

#pragma once

#include "interface/message_thread_timer.h"

#include <juce_audio_devices/juce_audio_devices.h>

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
// After each open, the watch looks at the device; while it is open with no
// active output, it is closed and opened again through the device manager
// (its callbacks stay registered), a bounded number of times, each time
// waiting twice as long before it looks again, so that a reopen gets past a
// spell of load rather than racing it again at once.
// A device that is gone or closed is the manager's to report.
//
// Message thread only: start, stop and destroy it there.
class OutputWatch : private MessageThreadTimer
{
public:
    // How long the device is first given to take up its connections (the
    // wait doubles after each reopen), and how often it is reopened.
    static constexpr int lookPeriodMs = 300;
    static constexpr int maximumReopens = 5;

    explicit OutputWatch(juce::AudioDeviceManager& manager);
    ~OutputWatch() override;

    // The manager opened an output: watch it from now on.
    void watch();
    void stop();

private:
    void timerCallback() override;

    juce::AudioDeviceManager& manager;
    int reopens = 0;
};
} // namespace kadenzo

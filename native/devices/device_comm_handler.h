#pragma once

#include "devices/config_request.h"
#include "devices/device_clock.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

namespace kadenzo
{
class MidiDeviceEntry;

// The command queue of one VX1 device entry: a thread that sends the queued
// configuration requests one at a time and waits up to 500 ms for each
// answer. The thread holds the entry only while it sends or waits on one
// request; `stop` detaches it from the entry for good (the entry stops its
// queue before it leaves the device list, so a half-destroyed entry is never
// taken again). When the thread's reference is the last one, the entry is
// destroyed on the message thread, never on the command thread.
class DeviceCommHandler : public std::enable_shared_from_this<DeviceCommHandler>
{
public:
    static constexpr int answerWaitMs = 500;
    static constexpr int waitStepMs = 100;
    static constexpr int idleWaitMs = 1000;

    DeviceCommHandler(MidiDeviceEntry& entry, juce::String threadName, std::shared_ptr<DeviceClock> clock);
    ~DeviceCommHandler();

    // Queues a request; starts the thread on the first call. Any thread.
    void addRequest(ConfigRequest::Ptr request);

    // An answer arrived: the request in flight is no longer awaited.
    void releaseWait();

    // Detaches from the entry, drops the queue unsent and lets the thread end.
    void stop();

    // The type of the request being waited for, 0 when none.
    int getCurrentType() const;

    // Command threads still running in this process.
    static int runningThreads() noexcept { return running.load(); }

private:
    void run();
    // The entry with a reference taken, or null after `stop`.
    MidiDeviceEntry* lockEntry();
    // Gives the reference back; the last one is dropped on the message thread.
    static void releaseEntry(MidiDeviceEntry* entry);
    ConfigRequest::Ptr takeRequest();
    // Waits for the answer to a request sent at `sentAt` (clock time).
    void awaitAnswer(MidiDeviceEntry& entry, double sentAt);

    const juce::String threadName;
    const std::shared_ptr<DeviceClock> clock;

    std::mutex entryMutex;
    MidiDeviceEntry* entry;

    std::mutex queueMutex;
    std::deque<ConfigRequest::Ptr> queue;
    bool started = false;

    mutable std::mutex responseMutex;
    bool awaiting = false;
    int currentType = 0;

    std::atomic<bool> stopRequested{false};
    juce::WaitableEvent wakeUp;

    static std::atomic<int> running;
};
} // namespace kadenzo

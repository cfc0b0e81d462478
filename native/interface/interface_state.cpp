#include "interface/interface_state.h"

#include "devices/device_clock.h"
#include "devices/device_comm_handler.h"
#include "devices/midi_device_handler.h"
#include "devices/v2_scheduler.h"
#include "interface/event_message.h"
#include "interface/message_thread.h"
#include "interface/user_action_handler.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace kadenzo
{
InterfaceState& interfaceState()
{
    static InterfaceState state;
    return state;
}

void postOperation(std::function<void(UserActionHandler&)> work)
{
    auto& state = interfaceState();
    if (!state.ready.load())
        return;
    juce::MessageManager::callAsync(
        [work = std::move(work)]
        {
            if (auto* controller = interfaceState().controller.load())
                work(*controller);
        });
}

namespace
{
std::mutex creationLock;
bool creating = false;

// The teardown on the message thread may wait for a port being opened, which
// gives up after 5 s, and for the song loader's buffering.
constexpr int teardownTimeoutMs = 20000;
// A device's command thread ends within one wait step once stopped.
constexpr int commandThreadsTimeoutMs = 2000;

// exit() runs its handlers and the destructors of static objects in the
// reverse order of their registration, and a function-local static registers
// when it is first made. The ones that the library's threads use are made
// here, before the teardown is registered, so that they outlive it.
void makeStaticsUsedByThreads()
{
    juce::StringPool::getGlobalPool();
    juce::Thread::getCurrentThread();
    juce::Random::getSystemRandom();
    struct FirstRegistration : juce::DeletedAtShutdown
    {
    };
    delete new FirstRegistration();
    DeviceClock::system();
    V2Scheduler::messageThread();
}

void stopAtExit()
{
    stopLibrary();
}

// Everything but the message thread itself; on the message thread.
void stopOnMessageThread()
{
    delete interfaceState().controller.exchange(nullptr);
    MidiDeviceHandler::getInstance().shutdown();
    // Detached: the only join is waiting for them to have ended.
    const auto end = juce::Time::getMillisecondCounterHiRes() + commandThreadsTimeoutMs;
    while (DeviceCommHandler::runningThreads() > 0 && juce::Time::getMillisecondCounterHiRes() < end)
        juce::Thread::sleep(1);
    // JUCE's timer thread, among others.
    juce::DeletedAtShutdown::deleteAll();
}

void ensureMessageThread()
{
    auto& state = interfaceState();
    if (state.messageThread.load() != nullptr)
        return;

    const std::lock_guard<std::mutex> lock(creationLock);
    if (state.messageThread.load() != nullptr || creating || state.stopped.load())
        return;
    creating = true;
    // Runs until stopLibrary(), at the latest when the process exits.
    auto* thread = new MessageThread();
    thread->startThread(juce::Thread::Priority::high);
    while (!thread->hasStarted())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    state.messageThread = thread;
    creating = false;
    makeStaticsUsedByThreads();
    std::atexit(stopAtExit);
}
} // namespace

void stopLibrary()
{
    auto& state = interfaceState();
    if (state.stopped.exchange(true))
        return;
    state.ready = false;
    // The host is going: nothing more reaches it.
    state.postEntry = nullptr;

    auto* thread = state.messageThread.load();
    if (thread == nullptr)
        return;
    if (juce::Thread::getCurrentThread() == thread)
    {
        stopOnMessageThread();
        return; // a thread cannot join itself
    }
    auto done = std::make_shared<juce::WaitableEvent>();
    const bool posted = juce::MessageManager::callAsync(
        [done]
        {
            stopOnMessageThread();
            done->signal();
        });
    // A message thread that does not get there in time is left running
    // rather than killed halfway through.
    if (!posted || !done->wait(teardownTimeoutMs))
        return;
    delete thread;
}

void startMessagingOnPort(int64_t port)
{
    auto& state = interfaceState();
    if (state.stopped.load())
        return;
    state.port = port;
    ensureMessageThread();

    juce::MessageManager::callAsync(
        []
        {
            auto& s = interfaceState();
            if (s.stopped.load())
                return;
            // A later port only hears "setupComplete" again; there is one
            // controller, one audio device and one message thread per process.
            if (s.controller.load() == nullptr)
            {
                s.controller = new UserActionHandler();
                s.ready = true;
            }
            EventMessage("setupComplete").post();
        });
}
} // namespace kadenzo

#include "interface/interface_state.h"

#include "interface/event_message.h"
#include "interface/message_thread.h"
#include "interface/user_action_handler.h"

#include <juce_events/juce_events.h>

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

void ensureMessageThread()
{
    auto& state = interfaceState();
    if (state.messageThread.load() != nullptr)
        return;

    const std::lock_guard<std::mutex> lock(creationLock);
    if (state.messageThread.load() != nullptr || creating)
        return;
    creating = true;
    // Lives until the process ends, like the controller it runs.
    auto* thread = new MessageThread();
    thread->startThread(juce::Thread::Priority::high);
    while (!thread->hasStarted())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    state.messageThread = thread;
    creating = false;
}
} // namespace

void startMessagingOnPort(int64_t port)
{
    auto& state = interfaceState();
    state.port = port;
    ensureMessageThread();

    juce::MessageManager::callAsync(
        []
        {
            auto& s = interfaceState();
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

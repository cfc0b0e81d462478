#include "interface/message_thread.h"

#include "interface/interface_state.h"

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own step of the message loop: dispatches the next message, waiting
// for one in poll() when none is pending (false: never return empty-handed).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace kadenzo
{
MessageThread::MessageThread() : juce::Thread("MessageThread") {}

MessageThread::~MessageThread()
{
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
        mm->stopDispatchLoop();
    signalThreadShouldExit();
    stopThread(5000);
    auto* self = this;
    interfaceState().messageThread.compare_exchange_strong(self, nullptr);
}

void MessageThread::run()
{
    auto* mm = juce::MessageManager::getInstance();
    if (!mm->isThisTheMessageThread())
        mm->setCurrentThreadAsMessageThread();
    started = true;

    // Every post wakes the loop at once: a device hit reaches the synthesiser
    // without waiting for the next millisecond poll of a timed dispatch loop.
    // The destructor's quit message wakes it to leave.
    while (!threadShouldExit() && !mm->hasStopMessageBeenSent())
        juce::dispatchNextMessageOnSystemQueue(false);
}
} // namespace kadenzo

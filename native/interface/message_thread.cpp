#include "interface/message_thread.h"

#include "interface/interface_state.h"

#include <juce_events/juce_events.h>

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

    while (!threadShouldExit())
    {
        if (!mm->runDispatchLoopUntil(250))
            break;
    }
}
} // namespace kadenzo

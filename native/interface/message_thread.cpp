#include "interface/message_thread.h"

#include "interface/interface_state.h"
#include "interface/scoped_thread_name.h"

#include <juce_events/juce_events.h>

#include <vector>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace juce
{
// JUCE's own step of the message loop; with `true` it dispatches what is
// pending and returns false at once when nothing is.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace kadenzo
{
// Wakes the wait when JUCE adds or removes a descriptor, so the next wait
// watches the new set.
class MessageThread::FdWatcher : public juce::LinuxEventLoopInternal::Listener
{
public:
    explicit FdWatcher(MessageThread& t) : thread(t)
    {
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(*this);
    }
    ~FdWatcher() override { juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(*this); }
    void fdCallbacksChanged() override { thread.wake(); }

private:
    MessageThread& thread;
};

MessageThread::MessageThread() : juce::Thread(messageThreadName)
{
    wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

MessageThread::~MessageThread()
{
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
        mm->stopDispatchLoop();
    signalThreadShouldExit();
    wake();
    stopThread(5000);
    if (wakeFd >= 0)
        ::close(wakeFd);
    auto* self = this;
    interfaceState().messageThread.compare_exchange_strong(self, nullptr);
}

void MessageThread::wake()
{
    if (wakeFd >= 0)
    {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof one);
    }
}

void MessageThread::waitForNextMessage()
{
    std::vector<pollfd> fds;
    for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        fds.push_back({fd, POLLIN, 0});
    fds.push_back({wakeFd, POLLIN, 0});
    // Without our own descriptor, fall back to a bounded sleep.
    const int timeoutMs = wakeFd >= 0 ? -1 : 250;
    if (::poll(fds.data(), (nfds_t)fds.size(), timeoutMs) > 0 && (fds.back().revents & POLLIN) != 0)
    {
        uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(wakeFd, &count, sizeof count);
    }
    ++wakeUps;
}

void MessageThread::run()
{
    auto* mm = juce::MessageManager::getInstance();
    if (!mm->isThisTheMessageThread())
        mm->setCurrentThreadAsMessageThread();
    const FdWatcher watcher(*this);
    started = true;

    while (!threadShouldExit() && !mm->hasStopMessageBeenSent())
    {
        // Everything pending first, then sleep until a descriptor is readable.
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            waitForNextMessage();
    }
}
} // namespace kadenzo

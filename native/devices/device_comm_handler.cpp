/*
 * Sends one device's configuration requests from a detached thread, strictly one after another.
 * Callers append to a queue and signal the thread, which takes a request, borrows the entry,
 * sends, and waits in steps until the answer flag is cleared, the time runs out or a stop is
 * requested. Separate mutexes guard the entry pointer, the queue and the answer state; none is
 * held while another is taken or while a message is sent. The handler must be owned by a
 * shared_ptr, since starting the thread calls shared_from_this.
 */
#include "devices/device_comm_handler.h"

#include "devices/midi_device_entry.h"

#include <juce_events/juce_events.h>

#include <thread>

namespace kadenzo
{
std::atomic<int> DeviceCommHandler::running{0};

DeviceCommHandler::DeviceCommHandler(MidiDeviceEntry& owner, juce::String name,
                                     std::shared_ptr<DeviceClock> c)
    : threadName(std::move(name)), clock(std::move(c)), entry(&owner)
{
}

DeviceCommHandler::~DeviceCommHandler() = default;

void DeviceCommHandler::addRequest(ConfigRequest::Ptr request)
{
    if (request == nullptr || stopRequested.load())
        return;
    bool startThread = false;
    {
        const std::lock_guard<std::mutex> lock(queueMutex);
        queue.push_back(std::move(request));
        // Read and set under the queue mutex, so two first calls at the same time still start only
        // one thread.
        startThread = !started;
        started = true;
    }
    if (startThread)
    {
        ++running;
        // The thread keeps this queue alive until it has ended.
        std::thread(
            [self = shared_from_this()]() mutable
            {
                self->run();
                // The reference goes before the count drops, so a count of zero means that no
                // command thread still holds a queue.
                self.reset();
                --running;
            })
            .detach();
    }
    wakeUp.signal();
}

void DeviceCommHandler::releaseWait()
{
    {
        const std::lock_guard<std::mutex> lock(responseMutex);
        awaiting = false;
    }
    wakeUp.signal();
}

void DeviceCommHandler::stop()
{
    // Set before the entry is cleared: a thread that then finds no entry also finds this flag and
    // ends.
    stopRequested = true;
    {
        const std::lock_guard<std::mutex> lock(entryMutex);
        entry = nullptr;
    }
    {
        const std::lock_guard<std::mutex> lock(queueMutex);
        queue.clear();
    }
    wakeUp.signal();
}

int DeviceCommHandler::getCurrentType() const
{
    const std::lock_guard<std::mutex> lock(responseMutex);
    return currentType;
}

MidiDeviceEntry* DeviceCommHandler::lockEntry()
{
    const std::lock_guard<std::mutex> lock(entryMutex);
    // The count is raised under the mutex, so stop cannot clear the pointer between the check and
    // the increment.
    if (entry != nullptr)
        entry->incReferenceCount();
    return entry;
}

void DeviceCommHandler::releaseEntry(MidiDeviceEntry* e)
{
    if (e == nullptr || !e->decReferenceCountWithoutDeleting())
        return;
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || mm->isThisTheMessageThread() || !juce::MessageManager::callAsync([e] { delete e; }))
        delete e; // no message thread left to hand it to
}

ConfigRequest::Ptr DeviceCommHandler::takeRequest()
{
    const std::lock_guard<std::mutex> lock(queueMutex);
    if (queue.empty())
        return nullptr;
    auto request = std::move(queue.front());
    queue.pop_front();
    return request;
}

void DeviceCommHandler::run()
{
    // Thread names hold at most 15 bytes; a longer one would not be taken.
    auto shortName = ("cmd " + threadName).toStdString();
    if (shortName.size() > 15)
    {
        shortName.resize(15);
        while (!shortName.empty() && ((uint8_t)shortName.back() & 0xC0) == 0x80)
            shortName.pop_back(); // never half a character
        // Continuation bytes are gone by now, so a high bit marks a lead byte without its tail; a
        // whole multibyte character at the cut goes too.
        if (!shortName.empty() && ((uint8_t)shortName.back() & 0x80) != 0)
            shortName.pop_back();
    }
    juce::Thread::setCurrentThreadName(juce::String::fromUTF8(shortName.c_str()));
    while (!stopRequested.load())
    {
        while (!stopRequested.load())
        {
            auto request = takeRequest();
            if (request == nullptr)
                break;
            auto* owner = lockEntry();
            if (owner == nullptr)
                break;
            {
                const std::lock_guard<std::mutex> lock(responseMutex);
                // Raised before the send, so an answer that arrives while sendCommand still runs
                // clears it and is not missed.
                awaiting = true;
                currentType = request->type;
            }
            // The answer's time starts when the request goes out, not when
            // this thread gets round to waiting for it.
            const double sentAt = clock->nowMs();
            const int sent = request->sendCommand(owner->getSysexHandler());
            if (sent >= 0 && request->expectsAnswer())
                awaitAnswer(*owner, sentAt);
            {
                const std::lock_guard<std::mutex> lock(responseMutex);
                awaiting = false;
                currentType = 0;
            }
            releaseEntry(owner);
        }
        // A signal given after the queue was found empty stays set in the event, so this wait then
        // returns at once.
        if (!stopRequested.load())
            wakeUp.wait(idleWaitMs);
    }
    const std::lock_guard<std::mutex> lock(queueMutex);
    queue.clear();
}

void DeviceCommHandler::awaitAnswer(MidiDeviceEntry& owner, double sentAt)
{
    // Sent at 10000, a request is given up at 10500. New requests signal the same event, so a step
    // may end early; the loop therefore checks flag and time again.
    const double deadline = sentAt + answerWaitMs;
    for (;;)
    {
        {
            const std::lock_guard<std::mutex> lock(responseMutex);
            if (!awaiting)
                return;
        }
        if (stopRequested.load())
            return;
        if (clock->nowMs() >= deadline)
            break;
        clock->waitStep(wakeUp, waitStepMs);
    }
    if (owner.isListed())
        owner.onResponseTimeout();
}
} // namespace kadenzo

/*
 * Carries MIDI messages both ways between an in-process device and the application. send() passes
 * a message to the attached InputLink, which queues it and runs the callback on its own thread;
 * the other direction calls the receiver directly on the sending thread. Each direction has its
 * own mutex in the device, and the link guards its queue and flags with a third.
 */
#include "devices/virtual_midi_device.h"

namespace kadenzo
{
VirtualMidiDevice::VirtualMidiDevice(juce::String deviceName, juce::String deviceIdentifier)
    : name(std::move(deviceName)), identifier(std::move(deviceIdentifier))
{
}

VirtualMidiDevice::~VirtualMidiDevice() = default;

bool VirtualMidiDevice::send(const juce::MidiMessage& message)
{
    // Held across push(), so a link being destroyed waits in detach() until the call is over. The
    // lock order is linkMutex, then the link's mutex.
    const std::lock_guard<std::mutex> lock(linkMutex);
    return link != nullptr && link->push(message);
}

void VirtualMidiDevice::setReceiver(Receiver newReceiver)
{
    const std::lock_guard<std::mutex> lock(receiverMutex);
    receiver = std::move(newReceiver);
}

bool VirtualMidiDevice::isInputOpen() const
{
    const std::lock_guard<std::mutex> lock(linkMutex);
    return link != nullptr;
}

void VirtualMidiDevice::attach(InputLink* newLink)
{
    const std::lock_guard<std::mutex> lock(linkMutex);
    link = newLink;
}

void VirtualMidiDevice::detach(InputLink* oldLink)
{
    const std::lock_guard<std::mutex> lock(linkMutex);
    // A newer link may have taken the slot; closing the older one must not disconnect it.
    if (link == oldLink)
        link = nullptr;
}

void VirtualMidiDevice::receiveFromApplication(const juce::MidiMessage& message)
{
    // The receiver runs under this non-recursive lock, so it must not call setReceiver() on the
    // same device.
    const std::lock_guard<std::mutex> lock(receiverMutex);
    if (receiver)
        receiver(message);
}

VirtualMidiDevice::InputLink::InputLink(VirtualMidiDevice::Ptr d, Callback* cb)
    : device(std::move(d)), callback(cb)
{
    thread = std::thread([this] { run(); });
    device->attach(this);
}

VirtualMidiDevice::InputLink::~InputLink()
{
    // Detaching first shuts out further pushes; `quit` is then set under the mutex so the thread
    // cannot miss the wake, and the join comes before any member goes. Messages still queued are
    // dropped.
    device->detach(this);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        quit = true;
    }
    wake.notify_all();
    thread.join();
}

void VirtualMidiDevice::InputLink::start()
{
    const std::lock_guard<std::mutex> lock(mutex);
    started = true;
}

void VirtualMidiDevice::InputLink::stop()
{
    const std::lock_guard<std::mutex> lock(mutex);
    started = false;
    queue.clear();
}

bool VirtualMidiDevice::InputLink::push(const juce::MidiMessage& message)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!started || quit)
            return false;
        queue.push_back(message);
    }
    wake.notify_one();
    return true;
}

void VirtualMidiDevice::InputLink::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
    {
        wake.wait(lock, [this] { return quit || !queue.empty(); });
        if (quit)
            return;
        auto message = std::move(queue.front());
        queue.pop_front();
        // Unlocked for the callback, so it may call start() or stop() and senders are not held up.
        lock.unlock();
        // Replaces the sender's time stamp with the delivery time, in seconds.
        message.setTimeStamp(juce::Time::getMillisecondCounterHiRes() * 0.001);
        callback->handleIncomingMidiMessage(this, message);
        lock.lock();
    }
}
} // namespace kadenzo

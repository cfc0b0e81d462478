/*
 * Keeps the list of connected MIDI entries and carries their messages to listeners. Connecting
 * opens the ports on the opener pool, then moves to the message thread, where the entry is built,
 * listed, started and sent its hello. Incoming messages are shown to the port-thread listeners at
 * once, then wait in a mailbox until the async update hands them to the ordinary listeners. A
 * timer polls the VX1 entries, longest unanswered first, and drops one that stays silent. The
 * device list, the mailbox and the port-thread listeners each have their own lock.
 */
#include "devices/midi_device_handler.h"

#include "devices/juce_midi_port_system.h"

#include <atomic>

namespace kadenzo
{
namespace
{
// Walks a listener list from the last added to the first; a listener may
// remove itself (or others) during its call.
template <typename List, typename Call> void callBackwards(List& list, Call&& call)
{
    for (int i = list.size(); --i >= 0;)
    {
        // The list may have shrunk during the last call. With three listeners, if the call at
        // index 2 removes two of them, i becomes 1 and is clamped to 0, the one left.
        i = juce::jmin(i, list.size() - 1);
        if (i < 0)
            break;
        call(*list.getUnchecked(i));
    }
}

bool isVX2Name(const juce::String& name)
{
    const auto trimmed = name.trimStart();
    return trimmed.startsWith("VX2:") || trimmed.contains("Volantix");
}
} // namespace

// The callback of one entry's input port: tags each message with the entry's
// id. The entry keeps it as long as its port, and raises its sensor flag once
// it has reported its versions.
class MidiDeviceHandler::EntryInput : public MidiInputPort::Callback
{
public:
    EntryInput(MidiDeviceHandler& h, uint64_t id) : handler(h), entryId(id) {}
    void handleIncomingMidiMessage(MidiInputPort*, const juce::MidiMessage& message) override
    {
        // Runs on the port's thread and passes the id instead of the entry, which may not be
        // listed yet or may already be gone.
        handler.post(entryId, sensor->load(), message);
    }

    // Shared with the entry, which raises it when the static status arrives.
    const std::shared_ptr<std::atomic<bool>> sensor = std::make_shared<std::atomic<bool>>(false);

private:
    MidiDeviceHandler& handler;
    const uint64_t entryId;
};

namespace
{
std::atomic<bool> processHandlerMade{false};
}

MidiDeviceHandler& MidiDeviceHandler::getInstance()
{
    // Lives until the process ends, like the ports it holds.
    static auto* instance = []
    {
        auto* made =
            new MidiDeviceHandler(std::make_shared<JuceMidiPortSystem>(), DeviceClock::system(), true);
        // Set only after construction, so instanceExists can answer without creating the handler.
        processHandlerMade = true;
        return made;
    }();
    return *instance;
}

bool MidiDeviceHandler::instanceExists() noexcept
{
    return processHandlerMade;
}

MidiDeviceHandler::MidiDeviceHandler(std::shared_ptr<MidiPortSystem> ports, std::shared_ptr<DeviceClock> c,
                                     bool startSupervision)
    : portSystem(std::move(ports)), clock(std::move(c))
{
    lastTick = clock->nowMs();
    opener->addJob([] { juce::Thread::setCurrentThreadName("kadenzo-ports"); });
    // Only permits supervision; the timer itself starts with the first connected entry.
    supervising = startSupervision;
}

MidiDeviceHandler::~MidiDeviceHandler()
{
    shutdown();
}

void MidiDeviceHandler::shutdown()
{
    if (opener != nullptr)
    {
        // Open jobs use this handler directly, so they are stopped first, with a wait of up to
        // twice the open limit. The null opener then tells connectDevice and finishConnect that
        // the handler is shut down.
        opener->removeAllJobs(true, 2 * int(openGiveUpMs));
        opener.reset();
    }
    stopTimer();
    cancelPendingUpdate();
    const juce::ScopedLock sl(deviceLock);
    listeners.clear();
    for (auto* entry : devices)
    {
        entry->removeListener(this);
        entry->shutdown();
    }
    devices.clear();
}

void MidiDeviceHandler::setPortSystem(std::shared_ptr<MidiPortSystem> ports)
{
    // Affects later connects only; a queued open keeps the port system it was given.
    portSystem = std::move(ports);
}

void MidiDeviceHandler::setClock(std::shared_ptr<DeviceClock> c)
{
    clock = std::move(c);
    // Restarted on the new clock, or the next tick would measure its delay between two unrelated
    // clocks.
    lastTick = clock->nowMs();
}

void MidiDeviceHandler::addListener(Listener* listener)
{
    listeners.addIfNotAlreadyThere(listener);
}

void MidiDeviceHandler::removeListener(Listener* listener)
{
    listeners.removeFirstMatchingValue(listener);
}

MidiDeviceEntry::Ptr MidiDeviceHandler::getDeviceEntry(const juce::String& name)
{
    const juce::ScopedLock sl(deviceLock);
    for (auto* entry : devices)
        if (entry->getName() == name)
            return entry;
    return nullptr;
}

juce::ReferenceCountedArray<MidiDeviceEntry> MidiDeviceHandler::snapshot()
{
    const juce::ScopedLock sl(deviceLock);
    return devices;
}

void MidiDeviceHandler::notifyDevicesChanged()
{
    // Each listener gets a fresh snapshot, so it sees changes made by the listeners called before
    // it.
    callBackwards(listeners, [this](Listener& l) { l.devicesChanged(snapshot()); });
}

void MidiDeviceHandler::connectDevice(const juce::String& name, const juce::String& identifier)
{
    if (name.contains("Session 1") || opener == nullptr)
        return;
    // Counts opens in progress: a failed one is taken off in the job, a successful one after
    // finishConnect.
    ++pendingOpens;
    auto ports = portSystem;
    auto deviceClock = clock;
    juce::WeakReference<MidiDeviceHandler> weakThis(this);
    // The id is allocated before the entry exists because the input callback needs it when the
    // port is opened.
    const auto entryId = MidiDeviceEntry::allocateId();
    auto callback = std::make_shared<EntryInput>(*this, entryId);
    opener->addJob(
        [this, weakThis, ports, deviceClock, name, identifier, entryId, callback]
        {
            const double started = deviceClock->nowMs();
            auto input = ports->openInput(identifier, callback.get());
            // An input that took longer than the limit is closed again, and its output is never
            // tried.
            const bool tooSlow = deviceClock->nowMs() - started > openGiveUpMs;
            std::unique_ptr<MidiOutputPort> output;
            if (input != nullptr && !tooSlow)
                output = ports->openOutput(identifier);
            if (tooSlow || output == nullptr)
            {
                input.reset();
                --pendingOpens;
                return;
            }
            // The call is stored in a std::function, which must be copyable, so the move-only
            // ports travel in shared pointers. If the handler is gone by then, they close along
            // with the call.
            auto in = std::make_shared<std::unique_ptr<MidiInputPort>>(std::move(input));
            auto out = std::make_shared<std::unique_ptr<MidiOutputPort>>(std::move(output));
            juce::MessageManager::callAsync(
                [weakThis, name, identifier, entryId, in, out, callback]
                {
                    if (auto* self = weakThis.get())
                    {
                        self->finishConnect(name, identifier, entryId, std::move(*in), std::move(*out),
                                            callback);
                        --self->pendingOpens;
                    }
                });
        });
}

void MidiDeviceHandler::finishConnect(const juce::String& name, const juce::String& identifier,
                                      uint64_t entryId, std::unique_ptr<MidiInputPort> input,
                                      std::unique_ptr<MidiOutputPort> output,
                                      std::shared_ptr<MidiInputPort::Callback> callback)
{
    if (opener == nullptr)
        return; // shut down meanwhile: the ports close here
    MidiDeviceEntry::Ptr entry;
    {
        const juce::ScopedLock sl(deviceLock);
        entry = new MidiDeviceEntry(name, identifier, clock, entryId);
        entry->addListener(this);
        if (v2Listener != nullptr)
            entry->getV2Handler().addListener(v2Listener);
        // Must come before setPorts, which moves the callback away.
        if (auto entryInput = std::dynamic_pointer_cast<EntryInput>(callback))
            entry->setSensorFlag(entryInput->sensor);
        entry->setPorts(std::move(input), std::move(output), std::move(callback));
        entry->setListed(true);
        devices.add(entry);
    }
    // Supervision ticks only while there are entries: an idle library sleeps.
    if (supervising && !isTimerRunning())
        startTimer(supervisionPeriodMs);
    // Started only once the entry is listed, as messages with an unlisted id are dropped.
    // Listeners then learn of the entry before its hello is sent.
    entry->startInput();
    notifyDevicesChanged();
    startHandshake(*entry);
}

void MidiDeviceHandler::startHandshake(MidiDeviceEntry& entry)
{
    if (isVX2Name(entry.getName()))
        entry.startVX2Handshake();
    else
        entry.startVX1Handshake();
}

void MidiDeviceHandler::removeAt(int index)
{
    // Callers hold deviceLock and pass a valid index. This reference keeps the entry alive until
    // it has been shut down and removed.
    MidiDeviceEntry::Ptr entry = devices[index];
    entry->removeListener(this);
    entry->shutdown();
    devices.remove(index);
}

void MidiDeviceHandler::disconnectDevice(const juce::String&, const juce::String& identifier)
{
    {
        const juce::ScopedLock sl(deviceLock);
        int index = -1;
        for (int i = 0; i < devices.size() && index < 0; ++i)
            if (devices.getUnchecked(i)->getIdentifier() == identifier)
                index = i;
        if (index < 0)
            return;
        removeAt(index);
    }
    notifyDevicesChanged();
}

void MidiDeviceHandler::removeVanishedDevices(const juce::Array<MidiPortInfo>& inputs)
{
    bool removed = false;
    {
        const juce::ScopedLock sl(deviceLock);
        // Walking from the end keeps the indices still to be visited valid after a removal.
        for (int i = devices.size(); --i >= 0;)
        {
            const auto& id = devices.getUnchecked(i)->getIdentifier();
            bool present = false;
            for (const auto& port : inputs)
                present = present || port.identifier == id;
            if (!present)
            {
                removeAt(i);
                removed = true;
            }
        }
    }
    // One notification covers all removals, sent after the lock is released.
    if (removed)
        notifyDevicesChanged();
}

void MidiDeviceHandler::supervise()
{
    // If the lock is taken, the tick is skipped instead of blocking. lastTick stays put, so the
    // next tick counts the lost time as delay.
    const juce::ScopedTryLock tl(deviceLock);
    if (!tl.isLocked())
        return;
    if (devices.isEmpty() && isTimerRunning())
        stopTimer();
    const double now = clock->nowMs();
    // How late this tick is: 1 ms when on time, 5001 ms when it comes 5 s late. Adding it to both
    // times below keeps a stall, such as system sleep, from counting as the sensor's silence.
    const double delta = now - lastTick - (supervisionPeriodMs - 1);
    lastTick = now;

    int chosen = -1;
    for (int i = 0; i < devices.size(); ++i)
    {
        auto* entry = devices.getObjectPointerUnchecked(i);
        if (!entry->isVX1())
            continue;
        if (entry->lastPoll != 0)
        {
            entry->lastPoll += delta;
            entry->lastAnswer += delta;
        }
        // One entry is handled per tick, the one whose last answer is oldest; on a tie the earlier
        // in the list wins.
        if (chosen < 0 || entry->lastAnswer < devices.getObjectPointerUnchecked(chosen)->lastAnswer)
            chosen = i;
    }
    if (chosen < 0)
        return;

    MidiDeviceEntry::Ptr entry = devices[chosen];
    if (entry->lastPoll != 0 && now - entry->lastPoll < pollIntervalMs)
        return;
    // Measured from the last poll rather than from now, so an entry is dropped only if it was
    // polled well after its last answer.
    if (entry->lastPoll > 0 && entry->lastPoll - entry->lastAnswer > silenceLimitMs)
    {
        removeAt(chosen);
        notifyDevicesChanged();
        return;
    }
    if (entry->getState() == MidiDeviceEntry::stateVX1Answering)
    {
        entry->lastPoll = now;
        entry->addRequest(new ConfigRequest(ConfigRequest::statusDynamic));
    }
}

void MidiDeviceHandler::addPortThreadListener(PortThreadListener* listener)
{
    const juce::ScopedLock sl(portThreadLock);
    portThreadListeners.addIfNotAlreadyThere(listener);
}

void MidiDeviceHandler::removePortThreadListener(PortThreadListener* listener)
{
    // post holds this lock while calling the listeners, so once this returns no other thread is
    // still inside the removed one.
    const juce::ScopedLock sl(portThreadLock);
    portThreadListeners.removeFirstMatchingValue(listener);
}

void MidiDeviceHandler::post(uint64_t entryId, bool fromSensor, const juce::MidiMessage& message)
{
    {
        const juce::ScopedLock sl(portThreadLock);
        for (auto* listener : portThreadListeners)
            listener->handleMidiOnPortThread(fromSensor, message);
    }
    {
        const juce::ScopedLock sl(mailboxLock);
        mailbox.emplace_back(entryId, message);
    }
    // Several triggers may merge into one update, which is why handleAsyncUpdate empties the whole
    // mailbox.
    triggerAsyncUpdate();
}

void MidiDeviceHandler::handleAsyncUpdate()
{
    std::vector<std::pair<uint64_t, juce::MidiMessage>> incoming;
    {
        const juce::ScopedLock sl(mailboxLock);
        // Swapping keeps the lock brief, so port threads aren't held up while listeners run.
        incoming.swap(mailbox);
    }
    for (const auto& [entryId, message] : incoming)
    {
        MidiDeviceEntry::Ptr entry;
        {
            // Looked up anew for each message, since a listener may have removed the entry during
            // the previous one; messages without a listed entry are dropped.
            const juce::ScopedLock sl(deviceLock);
            for (auto* candidate : devices)
                if (candidate->getId() == entryId)
                    entry = candidate;
        }
        if (entry == nullptr)
            continue;
        // A lambda cannot capture a structured binding in C++17.
        const auto& entryMessage = message;
        callBackwards(listeners, [&](Listener& l) { l.handleIncomingMidiMessage(entry, entryMessage); });
    }
}

void MidiDeviceHandler::hoverStateChanged(MidiDeviceEntry::Ptr entry, int lowByte, int pad)
{
    callBackwards(listeners, [&](Listener& l) { l.hoverStateChanged(entry, lowByte, pad); });
}
} // namespace kadenzo

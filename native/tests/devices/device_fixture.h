/*
 * Gives a test its own device handler and a listener that stores what the handler reports. A test
 * connects a port, advances the clock by hand, pumps the message loop and then reads the
 * listener's vectors. Handler time stands still between advances, while the waiting helpers
 * measure real time.
 */
#pragma once

#include "devices/midi_device_handler.h"
#include "devices/virtual_midi_port_system.h"
#include "sim/manual_clock.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <functional>

namespace kadenzo::test
{
// Records what a device handler reports.
struct RecordingListener : MidiDeviceHandler::Listener
{
    void handleIncomingMidiMessage(MidiDeviceEntry::Ptr entry, const juce::MidiMessage& message) override
    {
        incoming.push_back({entry, message});
        // The synthesiser's hand-off of a device's SysEx to its entry.
        if (message.isSysEx())
            entry->getSysexHandler().handleIncomingSysex(message.getSysExData(),
                                                         unsigned(message.getSysExDataSize()));
    }
    void devicesChanged(juce::ReferenceCountedArray<MidiDeviceEntry> devices) override
    {
        // The stored array holds references to its entries. A test that counts references or waits
        // for an entry to be destroyed must clear the records first.
        lists.push_back(devices);
    }
    void hoverStateChanged(MidiDeviceEntry::Ptr entry, int lowByte, int pad) override
    {
        hovers.push_back({entry, lowByte, pad});
    }

    struct Incoming
    {
        MidiDeviceEntry::Ptr entry;
        juce::MidiMessage message;
    };
    struct Hover
    {
        MidiDeviceEntry::Ptr entry;
        int lowByte, pad;
    };
    std::vector<Incoming> incoming;
    std::vector<juce::ReferenceCountedArray<MidiDeviceEntry>> lists;
    std::vector<Hover> hovers;
};

// A device handler of its own on virtual ports and a hand-moved clock; the
// test thread is the message thread and pumps it while waiting.
class DeviceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the handler is built, so that the handler finds its message thread in
        // place.
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        handler = std::make_unique<MidiDeviceHandler>(ports, clock, false);
        handler->addListener(&listener);
    }
    void TearDown() override
    {
        // The listener is declared after the handler and would be destroyed before it. Ending the
        // handler here keeps it from outliving its listener; the pump then runs messages still
        // queued.
        handler.reset();
        pump(20);
    }

    // Runs the message loop until the condition holds or the time is up.
    static bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
    {
        const auto end = juce::Time::getMillisecondCounter() + juce::uint32(timeoutMs);
        while (!condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
        }
        return true;
    }
    static void pump(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

    MidiDeviceEntry::Ptr connect(const juce::String& name, const juce::String& identifier)
    {
        handler->connectDevice(name, identifier);
        // A time-out is not reported here: the search below then finds nothing and the caller gets
        // null.
        pumpUntil([&] { return handler->pendingConnections() == 0; });
        const juce::ScopedLock sl(handler->getDeviceLock());
        // Matched by identifier, since a sensor's entry carries a longer name than its port.
        for (auto* entry : handler->getDevices())
            if (entry->getIdentifier() == identifier)
                return entry;
        return nullptr;
    }

    std::shared_ptr<VirtualMidiPortSystem> ports = std::make_shared<VirtualMidiPortSystem>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<MidiDeviceHandler> handler;
    RecordingListener listener;
};
} // namespace kadenzo::test

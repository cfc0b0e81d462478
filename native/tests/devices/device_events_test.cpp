// Device operations and device events through the controller on the library's
// own message thread, with the process-wide device handler on virtual ports.
#include "devices/midi_device_handler.h"
#include "devices/virtual_midi_port_system.h"
#include "interface/interface_state.h"
#include "interface/user_action_handler.h"
#include "sim/kit_simulator.h"
#include "support/event_recorder.h"

#include <gtest/gtest.h>

using namespace kadenzo;
using namespace kadenzo::test;
using namespace std::chrono_literals;

extern "C" int64_t InitializeLumoApi(const LumoApi*);
extern "C" void SetLumoApiMessagePort(int64_t);

namespace
{
std::shared_ptr<VirtualMidiPortSystem> ports = std::make_shared<VirtualMidiPortSystem>();

class DeviceEvents : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        MidiDeviceHandler::getInstance().setPortSystem(ports);
        ASSERT_EQ(InitializeLumoApi(EventRecorder::instance().api()), 0);
        SetLumoApiMessagePort(7);
        ASSERT_TRUE(EventRecorder::instance().waitForName("setupComplete"));
    }
    void SetUp() override { EventRecorder::instance().clear(); }

    // Runs work on the message thread and waits for it.
    static void run(std::function<void(UserActionHandler&)> work)
    {
        juce::WaitableEvent done;
        postOperation(
            [&](UserActionHandler& c)
            {
                work(c);
                done.signal();
            });
        ASSERT_TRUE(done.wait(5000));
    }
    static std::vector<RecordedEvent> named(const std::string& name)
    {
        return EventRecorder::instance().eventsNamed(name);
    }
};

TEST_F(DeviceEvents, DiscoveryWithNoInputsReportsEmptyNowAndOnEveryTick)
{
    run([](UserActionHandler& c) { c.startBluetoothDiscovery(); });
    EXPECT_EQ(named("windowsDeviceEmpty").size(), 1u);
    run(
        [](UserActionHandler& c)
        {
            EXPECT_TRUE(c.isTimerRunning());
            EXPECT_EQ(c.getTimerInterval(), 1000);
            c.timerCallback();
        });
    EXPECT_EQ(named("windowsDeviceEmpty").size(), 2u);

    // A tick while another thread holds the device lock reports nothing.
    juce::WaitableEvent locked, release;
    std::thread holder(
        [&]
        {
            const juce::ScopedLock sl(MidiDeviceHandler::getInstance().getDeviceLock());
            locked.signal();
            release.wait(5000);
        });
    locked.wait(5000);
    run([](UserActionHandler& c) { c.timerCallback(); });
    EXPECT_EQ(named("windowsDeviceEmpty").size(), 2u);
    release.signal();
    holder.join();
    run([](UserActionHandler& c) { c.timerCallback(); });
    EXPECT_EQ(named("windowsDeviceEmpty").size(), 3u);
    run(
        [](UserActionHandler& c)
        {
            c.stopBluetoothDiscovery();
            EXPECT_FALSE(c.isTimerRunning());
        });
}

TEST_F(DeviceEvents, KitHitsAndPedalAreReportedAfterRemapAndHiHatRule)
{
    KitSimulator kit(*ports, "Kit", "kit-1");
    run([](UserActionHandler& c) { c.sendMessage(); });
    ASSERT_EQ(named("sendMessage").size(), 1u);
    EXPECT_EQ(named("sendMessage")[0].values[0].asString, "No connected devices");
    run([](UserActionHandler& c) { c.connectToWindowsBluetoothSensor("Kit", "kit-1"); });
    ASSERT_TRUE(EventRecorder::instance().waitForName("handleAvailableMidiDevicesUpdated"));
    ASSERT_TRUE(kit.device().isInputOpen());

    kit.hit(38, 100);
    auto hit = EventRecorder::instance().waitForName("handleNoteOn");
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->values[0].asString, "");
    EXPECT_EQ(hit->values[1].asInt, 10);
    EXPECT_EQ(hit->values[2].asInt, 38);
    EXPECT_DOUBLE_EQ(hit->values[3].asDouble, 100.0);
    EXPECT_GT(hit->values[4].asDouble, 0.0);

    const std::pair<int, int> pedalCases[] = {{100, 42}, {60, 146}, {20, 46}};
    for (auto [pedal, reported] : pedalCases)
    {
        EventRecorder::instance().clear();
        kit.pedal(pedal);
        kit.hit(42, 90);
        auto event = EventRecorder::instance().waitForName("handleNoteOn");
        ASSERT_TRUE(event);
        EXPECT_EQ(event->values[2].asInt, reported) << "pedal " << pedal;
    }

    EventRecorder::instance().clear();
    run([](UserActionHandler& c) { c.stopRequestingDevices(); });
    EXPECT_TRUE(named("handleDevicesEmpty").empty());

    run([](UserActionHandler& c) { c.startBluetoothDiscovery(); });
    auto list = named("windowsDeviceListUpdated");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].values[0].asInt, 1);
    EXPECT_EQ(list[0].values[1].asString, "Kit");
    EXPECT_EQ(list[0].values[3].asString, ""); // a kit is never a connected sensor
    run([](UserActionHandler& c) { c.stopBluetoothDiscovery(); });

    run([](UserActionHandler& c) { c.disconnectToWindowsBluetoothSensor("Kit", "kit-1"); });
    EXPECT_TRUE(EventRecorder::instance().waitForName("handleAvailableMidiDevicesEmpty"));
}
} // namespace

// Device operations and device events through the controller on the library's
// own message thread, with the process-wide device handler on virtual ports.
#include "devices/midi_device_handler.h"
#include "devices/virtual_midi_port_system.h"
#include "interface/interface_state.h"
#include "interface/user_action_handler.h"
#include "sim/kit_simulator.h"
#include "sim/vx1_simulator.h"
#include "support/event_recorder.h"
#include "support/library_rig.h"

#include <gtest/gtest.h>

#include <map>

using namespace kadenzo;
using namespace kadenzo::test;
using namespace std::chrono_literals;

namespace
{
// The handler on these ports lives as long as the process, so a device left in here would show up
// in a later test. The tests that add devices therefore take them out again by identifier as their
// last step.
std::shared_ptr<VirtualMidiPortSystem> ports = std::make_shared<VirtualMidiPortSystem>();

class DeviceEvents : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(startLibraryWithVirtualPorts(7, ports)); }
    // The recorder is a singleton. Without the clearing, checks such as "exactly one event" would
    // also count the events of the test before.
    void SetUp() override { EventRecorder::instance().clear(); }

    // The tests read the recorder straight after this returns, so they rely on the work having
    // finished by then. A failed ASSERT_TRUE in here leaves just this helper; the calling test
    // runs on.
    static void run(const std::function<void(UserActionHandler&)>& work)
    {
        ASSERT_TRUE(runOnMessageThread(work));
    }
    static std::vector<RecordedEvent> named(const std::string& name)
    {
        return EventRecorder::instance().eventsNamed(name);
    }
    // The devices of a "handleAvailableMidiDevicesUpdated" JSON, in key order.
    static juce::Array<juce::var> reportedDevices(const RecordedEvent& event)
    {
        // The devices are members of one object under the keys "0", "1" and so on, and the loop
        // stops at the first missing key: "0", "1" and "3" would give two devices. Text that does
        // not parse gives a var without properties and so an empty array.
        const auto json = juce::JSON::parse(juce::String(event.values.at(0).asString));
        juce::Array<juce::var> devices;
        for (int i = 0; json.hasProperty(juce::String(i)); ++i)
            devices.add(json[juce::Identifier(juce::String(i))]);
        return devices;
    }
    // Connected entries of the process-wide handler; -1 while ports open.
    static int connectedCount()
    {
        // The device lock is held while the array is sized. The -1 keeps a wait for a given count
        // from succeeding while a port is still being opened.
        auto& handler = MidiDeviceHandler::getInstance();
        const juce::ScopedLock sl(handler.getDeviceLock());
        return handler.pendingConnections() == 0 ? handler.getDevices().size() : -1;
    }
    // Checks up to 500 times, 10 ms apart, so it gives up after about five seconds. Sleeping is
    // fine here because the library has its own message thread, which goes on working meanwhile.
    static bool waitUntil(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 500; ++i, juce::Thread::sleep(10))
            if (condition())
                return true;
        return false;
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
            // The callback is called by hand instead of waiting out the 1000 ms period, so the
            // count goes from 1 to 2 at once.
            c.timerCallback();
        });
    EXPECT_EQ(named("windowsDeviceEmpty").size(), 2u);

    // A tick while another thread holds the device lock reports nothing.
    juce::WaitableEvent locked, release;
    // The lock has to belong to a thread other than the message thread: a juce::CriticalSection
    // lets its owner enter again, and the tick would then not find it taken. Both waits have a
    // limit, so a failure cannot block the test for good.
    std::thread holder(
        [&]
        {
            const juce::ScopedLock sl(MidiDeviceHandler::getInstance().getDeviceLock());
            locked.signal();
            release.wait(5000);
        });
    // The tick may run only once the lock is known to be held; otherwise it could get in first and
    // report.
    locked.wait(5000);
    run([](UserActionHandler& c) { c.timerCallback(); });
    EXPECT_EQ(named("windowsDeviceEmpty").size(), 2u);
    release.signal();
    // After the join the lock is certainly free, so the next tick must report again and bring the
    // count to 3.
    holder.join();
    run([](UserActionHandler& c) { c.timerCallback(); });
    EXPECT_EQ(named("windowsDeviceEmpty").size(), 3u);
    run(
        [](UserActionHandler& c)
        {
            // The controller outlives the test, and a timer left running would go on adding events
            // to the tests that follow.
            c.stopBluetoothDiscovery();
            EXPECT_FALSE(c.isTimerRunning());
        });
}

TEST_F(DeviceEvents, KitHitsAndPedalAreReportedAfterRemapAndHiHatRule)
{
    KitSimulator kit(*ports, "Kit", "kit-1");
    // Asked before anything is connected, so the reply is the text for an empty device list.
    run([](UserActionHandler& c) { c.sendMessage(); });
    ASSERT_EQ(named("sendMessage").size(), 1u);
    EXPECT_EQ(named("sendMessage")[0].values[0].asString, "No connected devices");
    run([](UserActionHandler& c) { c.connectToWindowsBluetoothSensor("Kit", "kit-1"); });
    // Connecting goes on after the call has returned, so the test waits for the report before it
    // looks at the port.
    ASSERT_TRUE(EventRecorder::instance().waitForName("handleAvailableMidiDevicesUpdated"));
    ASSERT_TRUE(kit.device().isInputOpen());

    kit.hit(38, 100);
    auto hit = EventRecorder::instance().waitForName("handleNoteOn");
    ASSERT_TRUE(hit);
    // With hit(38, 100), the note comes back unchanged in values[2] and the second argument in
    // values[3] as a double.
    EXPECT_EQ(hit->values[0].asString, "");
    EXPECT_EQ(hit->values[1].asInt, 10);
    EXPECT_EQ(hit->values[2].asInt, 38);
    EXPECT_DOUBLE_EQ(hit->values[3].asDouble, 100.0);
    EXPECT_GT(hit->values[4].asDouble, 0.0);

    // The same struck note, 42, is reported differently by pedal position: it stays 42 at 100,
    // becomes 146 at 60 and 46 at 20. As 146 lies above the MIDI note range of 0 to 127, it can
    // only be a number set after reception.
    const std::pair<int, int> pedalCases[] = {{100, 42}, {60, 146}, {20, 46}};
    for (auto [pedal, reported] : pedalCases)
    {
        // Clearing first makes the wait below find the event of this hit and not that of the
        // previous case.
        EventRecorder::instance().clear();
        // The pedal goes before the hit, because the position known when the note arrives decides
        // the number reported.
        kit.pedal(pedal);
        kit.hit(42, 90);
        auto event = EventRecorder::instance().waitForName("handleNoteOn");
        ASSERT_TRUE(event);
        EXPECT_EQ(event->values[2].asInt, reported) << "pedal " << pedal;
    }

    EventRecorder::instance().clear();
    run([](UserActionHandler& c) { c.stopRequestingDevices(); });
    // The kit is still connected at this point, so an empty list must not be announced.
    EXPECT_TRUE(named("handleDevicesEmpty").empty());

    run([](UserActionHandler& c) { c.startBluetoothDiscovery(); });
    auto list = named("windowsDeviceListUpdated");
    // Discovery sends one event per offered device. Each carries the number of devices, then the
    // name, the identifier and the connected text.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].values[0].asInt, 1);
    EXPECT_EQ(list[0].values[1].asString, "Kit");
    EXPECT_EQ(list[0].values[3].asString, ""); // a kit is never a connected sensor
    run([](UserActionHandler& c) { c.stopBluetoothDiscovery(); });

    run([](UserActionHandler& c) { c.disconnectToWindowsBluetoothSensor("Kit", "kit-1"); });
    EXPECT_TRUE(EventRecorder::instance().waitForName("handleAvailableMidiDevicesEmpty"));
    ports->removeDevice("kit-1");
}

// At most one entry is dropped per report: the first that is the network
// session or a sensor that has not reported its hardware version.
TEST_F(DeviceEvents, DeviceListDropsOnlyTheFirstEntryThatIsNotReportable)
{
    struct Case
    {
        std::vector<const char*> names;
        std::vector<const char*> reported; // starts of the reported names
    };
    // In the second case both sensors lack a hardware version, yet just "VX1 Stick" goes and "VX1
    // Pedal-" stays. In the fourth the set comes first and uses up the one drop, so the network
    // session is reported. In the last "Network Session 10" stays, which shows that the whole name
    // is compared and not its start.
    const Case cases[] = {{{"Network Session 1"}, {}},
                          {{"VX1 Stick", "VX1 Pedal"}, {"VX1 Pedal-"}},
                          {{"Kit", "Network Session 1", " VX2 Set"}, {"Kit", " VX2 Set-"}},
                          {{" VX2 Set", "Network Session 1"}, {"Network Session 1"}},
                          {{"Kit", "Network Session 10"}, {"Kit", "Network Session 10"}}};
    for (const auto& c : cases)
    {
        // The entries are made by hand and passed straight to the sender, so no port is opened and
        // no sensor can answer. The array holds a reference to each entry.
        juce::ReferenceCountedArray<MidiDeviceEntry> list;
        for (auto* name : c.names)
            list.add(new MidiDeviceEntry(name, juce::String(name) + "-id"));
        EventRecorder::instance().clear();
        run([&](UserActionHandler& controller) { controller.getSender()->postMidiDevices(list); });

        const auto updated = named("handleAvailableMidiDevicesUpdated");
        // A report is either one "empty" event or one "updated" event, not both.
        EXPECT_EQ(named("handleAvailableMidiDevicesEmpty").size(), c.reported.empty() ? 1u : 0u);
        ASSERT_EQ(updated.size(), c.reported.empty() ? 0u : 1u);
        // Nothing is left to compare here, and updated[0] would not exist.
        if (c.reported.empty())
            continue;
        const auto devices = reportedDevices(updated[0]);
        ASSERT_EQ(size_t(devices.size()), c.reported.size());
        for (size_t i = 0; i < c.reported.size(); ++i)
            EXPECT_TRUE(devices[int(i)]["name"].toString().startsWith(c.reported[i]))
                << devices[int(i)]["name"].toString() << " for " << c.reported[i];
    }
}

TEST_F(DeviceEvents, SensorsAreListedWithTheirIdsUnderDistinctNames)
{
    Vx1Simulator left(*ports, "VX1 Stick", "vx1-l");
    Vx1Simulator right(*ports, "VX1 Stick", "vx1-r");
    // The identifier is expected in lower-case hexadecimal without leading zeros: 0x01 becomes
    // "1", 0xAB "ab" and 0x0F "f", which gives "c0:0:1:ab:f:0". The left simulator keeps its
    // default identifier and battery level.
    right.setSensorId({0xC0, 0x00, 0x01, 0xAB, 0x0F, 0x00});
    right.setBattery(35);
    run(
        [](UserActionHandler& c)
        {
            c.connectToWindowsBluetoothSensor("VX1 Stick", "vx1-l");
            c.connectToWindowsBluetoothSensor("VX1 Stick", "vx1-r");
        });
    // The list is reported more than once while the sensors start up. A battery of 0, which is
    // also what a missing property converts to, marks a sensor without a status, so earlier lists
    // are passed over.
    const auto event = EventRecorder::instance().waitFor(
        [](const RecordedEvent& e)
        {
            if (e.name != "handleAvailableMidiDevicesUpdated")
                return false;
            const auto devices = reportedDevices(e);
            // Both have answered their status requests.
            return devices.size() == 2 && int(devices[0]["battery"]) != 0 && int(devices[1]["battery"]) != 0;
        });
    ASSERT_TRUE(event);
    const auto devices = reportedDevices(*event);
    struct Expected
    {
        const char *uuid, *identifier;
        int battery;
    };
    const Expected expected[] = {{"1:a:ff:0:10:2", "vx1-l", 80}, {"c0:0:1:ab:f:0", "vx1-r", 35}};
    for (int i = 0; i < 2; ++i)
    {
        const auto& d = devices[i];
        EXPECT_TRUE(d["name"].toString().startsWith("VX1 Stick-")) << d["name"].toString();
        EXPECT_EQ(d["uuid"].toString(), expected[i].uuid);
        EXPECT_EQ(d["identifier"].toString(), expected[i].identifier);
        // The type is checked on its own, because the int conversion below would also accept the
        // text "80".
        EXPECT_TRUE(d["battery"].isInt());
        EXPECT_EQ(int(d["battery"]), expected[i].battery);
        EXPECT_TRUE(d["placement"].isBool());
        EXPECT_EQ(d["firmware"].toString(), "17");
        EXPECT_EQ(d["hardware"].toString(), "3");
    }
    EXPECT_NE(devices[0]["name"], devices[1]["name"]);

    // Disconnecting uses the reported name with its suffix, not the port name, which both sensors
    // share.
    for (const auto& d : devices)
    {
        const auto name = d["name"].toString();
        const auto identifier = d["identifier"].toString();
        run([&](UserActionHandler& c) { c.disconnectToWindowsBluetoothSensor(name, identifier); });
    }
    EXPECT_TRUE(EventRecorder::instance().waitForName("handleAvailableMidiDevicesEmpty"));
    ports->removeDevice("vx1-l");
    ports->removeDevice("vx1-r");
}

TEST_F(DeviceEvents, DiscoveryMarksOnlyTheConnectedSensorSetAsConnected)
{
    // Both are kit simulators, so the different connected text cannot come from what they answer,
    // only from the name and identifier they are registered under.
    KitSimulator kit(*ports, "Kit", "kit-2");
    KitSimulator set(*ports, "Volantix Set", "set-1");
    run(
        [](UserActionHandler& c)
        {
            c.connectToWindowsBluetoothSensor("Kit", "kit-2");
            c.connectToWindowsBluetoothSensor("Volantix Set", "set-1");
        });
    // Both connections were started in one go and finish later. Discovery before that could miss
    // one of them.
    ASSERT_TRUE(waitUntil([] { return connectedCount() == 2; }));

    EventRecorder::instance().clear();
    run([](UserActionHandler& c) { c.startBluetoothDiscovery(); });
    const auto list = named("windowsDeviceListUpdated");
    ASSERT_EQ(list.size(), 2u);
    // Name -> identifier and connected text.
    std::map<std::string, std::pair<std::string, std::string>> offered;
    // The map leaves the order of the events open. A name offered twice would fill a single slot,
    // and the comparison with the two expected entries would fail.
    for (const auto& e : list)
    {
        EXPECT_EQ(e.values[0].asInt, 2);
        offered[e.values[1].asString] = {e.values[2].asString, e.values[3].asString};
    }
    const std::map<std::string, std::pair<std::string, std::string>> expected = {
        {"Kit", {"kit-2", ""}}, {"Volantix Set", {"set-1", "set-1"}}};
    EXPECT_EQ(offered, expected);

    run(
        [](UserActionHandler& c)
        {
            c.stopBluetoothDiscovery();
            c.disconnectToWindowsBluetoothSensor("Kit", "kit-2");
            c.disconnectToWindowsBluetoothSensor("Volantix Set", "set-1");
        });
    // No waiting here: the entries must be gone by the time the disconnect calls have returned.
    EXPECT_EQ(connectedCount(), 0);
    ports->removeDevice("kit-2");
    ports->removeDevice("set-1");
}

} // namespace

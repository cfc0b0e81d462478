// Sensor settings and device operations through the controller on the
// library's message thread, with a scripted second-generation set and a
// first-generation sensor on virtual ports; checked on the bytes the devices
// receive and on the events posted.
#include "devices/midi_device_handler.h"
#include "devices/sysex_handler.h"
#include "devices/sysex_packing.h"
#include "devices/v2_handler.h"
#include "interface/interface_state.h"
#include "interface/user_action_handler.h"
#include "sim/vx1_simulator.h"
#include "support/event_recorder.h"
#include "support/library_rig.h"
#include "virtual_vx2_set.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kadenzo;
using namespace kadenzo::test;

namespace
{
// The library is started on this port system and the tests add their devices to the same one, so
// both sides meet on it.
std::shared_ptr<VirtualMidiPortSystem> ports = std::make_shared<VirtualMidiPortSystem>();

// The expected bytes of one setting: message id 0x30, three zeros, the parameter id, four value
// bytes. setParameter(6, 0, 0, 0, 2) gives 30 00 00 00 06 00 00 00 02.
const Bytes setParameter(uint8_t id, uint8_t v0, uint8_t v1, uint8_t v2, uint8_t v3)
{
    return {0x30, 0, 0, 0, id, v0, v1, v2, v3};
}

std::vector<Bytes> payloads(const std::vector<ScriptedVx2Set::Sent>& sent)
{
    std::vector<Bytes> bytes;
    for (const auto& s : sent)
        bytes.push_back(s.bytes);
    return bytes;
}

// The library is started once for the suite, while events and connections belong to a single test:
// SetUp clears the recorder and TearDown undoes what connect() noted in `connected`. Each test
// uses an identifier of its own.
class Vx2Controller : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(startLibraryWithVirtualPorts(9, ports)); }
    void SetUp() override { EventRecorder::instance().clear(); }
    // Runs after the test body's locals are gone, so a VirtualVx2Set has already taken its
    // receiver off the port. The sensor is disconnected before its port is removed.
    void TearDown() override
    {
        for (const auto& identifier : connected)
        {
            run([&](UserActionHandler& c) { c.disconnectToWindowsBluetoothSensor({}, identifier); });
            ports->removeDevice(identifier);
        }
    }

    // Callers count on the work being finished on return: handlerState() returns a local that the
    // work fills in. A failed assertion here ends only this helper, not the test that called it.
    static void run(const std::function<void(UserActionHandler&)>& work)
    {
        ASSERT_TRUE(runOnMessageThread(work));
    }
    // Polls up to 500 times with 10 ms between, so it gives up after about five seconds. The
    // condition runs on the test's thread.
    static bool waitUntil(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 500; ++i, juce::Thread::sleep(10))
            if (condition())
                return true;
        return false;
    }
    static std::vector<RecordedEvent> named(const std::string& name)
    {
        return EventRecorder::instance().eventsNamed(name);
    }
    // The device lock is held for the search only; the Ptr is made before it is released. Null
    // when no listed device has this identifier.
    static MidiDeviceEntry::Ptr entry(const juce::String& identifier)
    {
        auto& handler = MidiDeviceHandler::getInstance();
        const juce::ScopedLock sl(handler.getDeviceLock());
        for (auto* e : handler.getDevices())
            if (e->getIdentifier() == identifier)
                return e;
        return nullptr;
    }
    // The state of the set's protocol handler, read on the message thread.
    static int handlerState(const juce::String& identifier)
    {
        int state = -1;
        run(
            [&](UserActionHandler&)
            {
                if (auto e = entry(identifier))
                    state = e->getV2Handler().getState();
            });
        return state;
    }

    void connect(const juce::String& name, const juce::String& identifier)
    {
        // Noted before the connection is tried, so TearDown also cleans up after a test that stops
        // early.
        connected.push_back(identifier);
        run([&](UserActionHandler& c) { c.connectToWindowsBluetoothSensor(name, identifier); });
    }
    // Connects the set and waits until it has answered the hello with its
    // device records.
    void connectConfirmed(const juce::String& name, const juce::String& identifier)
    {
        connect(name, identifier);
        ASSERT_TRUE(EventRecorder::instance().waitForName("onHandshakeDone"));
        auto e = entry(identifier);
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->isVX2());
        // Being idle is not enough by itself: a set that failed the hello check ends up idle too,
        // but with isVX2() false.
        ASSERT_EQ(handlerState(identifier), V2Handler::idle);
        // Events of the handshake must not count later; one test expects exactly three
        // onDeviceInformation events after this point.
        EventRecorder::instance().clear();
    }

    std::vector<juce::String> connected;
};

TEST_F(Vx2Controller, SensorSettingsReachTheSetAsSetParameterMessages)
{
    VirtualVx2Set set(*ports, "VX2: Set", "vx2-params");
    connectConfirmed("VX2: Set", "vx2-params");

    struct Case
    {
        const char* operation;
        std::function<void(UserActionHandler&)> call;
        std::vector<Bytes> expected; // in order; a second one comes later
    };
    // Values are cut to their low byte: 259 is 0x103 and arrives as 3, -1 as 0xFF, 256 as 0. A
    // playing style sends parameter 8 first, with the bool as its first value byte, and then
    // parameter 7 with the value 1, whatever the bool was.
    const Case cases[] = {
        {"setHaptics(2)", [](UserActionHandler& c) { c.setHaptics(2); }, {setParameter(6, 0, 0, 0, 2)}},
        {"setHaptics(259)", [](UserActionHandler& c) { c.setHaptics(259); }, {setParameter(6, 0, 0, 0, 3)}},
        {"setPedalDrumkitRole(3, 1)",
         [](UserActionHandler& c) { c.setPedalDrumkitRole(3, 1); },
         {setParameter(15, 0, 0, 3, 1)}},
        {"setAlgorithm(4)", [](UserActionHandler& c) { c.setAlgorithm(4); }, {setParameter(28, 0, 0, 0, 4)}},
        {"setPedalPlayingStyle(true, 1, 2, 3)",
         [](UserActionHandler& c) { c.setPedalPlayingStyle(true, 1, 2, 3); },
         {setParameter(8, 1, 1, 2, 3), setParameter(7, 0, 0, 0, 1)}},
        {"setPedalPlayingStyle(false, -1, 256, 7)",
         [](UserActionHandler& c) { c.setPedalPlayingStyle(false, -1, 256, 7); },
         {setParameter(8, 0, 0xFF, 0, 7), setParameter(7, 0, 0, 0, 1)}},
    };
    size_t total = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.operation);
        // The set keeps all it has received, so each case looks at its own slice. The four
        // single-message cases bring `total` to 4; the fifth makes it 6 and compares the entries 4
        // and 5.
        const size_t before = total;
        total += c.expected.size();
        run(c.call);
        ASSERT_TRUE(waitUntil([&] { return set.sentWithId(0x30).size() >= total; }));
        const auto sent = set.sentWithId(0x30);
        const std::vector<ScriptedVx2Set::Sent> mine(sent.begin() + long(before), sent.begin() + long(total));
        EXPECT_EQ(payloads(mine), c.expected);
        // The follow-up comes on a JUCE timer here, which may fire a little
        // early; its exact 100 ms are checked on the hand-moved clock.
        if (mine.size() == 2)
        {
            EXPECT_LT(mine[1].at - mine[0].at, 1000.0);
        }
    }
    // Longer than the 100 ms of the follow-up, so a message too many after the last case would
    // arrive and push the count past the expected 8.
    juce::Thread::sleep(200);
    EXPECT_EQ(set.sentWithId(0x30).size(), total);
}

// A set that echoes the hello constant unreversed stays unconfirmed, so no
// setting and no device information request reaches it.
TEST_F(Vx2Controller, AnUnconfirmedSetReceivesNothingButTheHello)
{
    VirtualVx2Set set(*ports, "VX2: Fake", "vx2-fake");
    // Must be set before connecting, because the set answers the hello as soon as it receives it.
    set.script([](ScriptedVx2Set& s) { s.answerHelloReversed = false; });
    connect("VX2: Fake", "vx2-fake");
    ASSERT_TRUE(waitUntil([&] { return set.receivedCount() == 1; }));
    // Waits for the handshake to be over, so that the settings below are held back for the missing
    // confirmation and not because the handler is still busy.
    ASSERT_TRUE(waitUntil([&] { return handlerState("vx2-fake") == V2Handler::idle; }));
    const auto fake = entry("vx2-fake");
    ASSERT_NE(fake, nullptr);
    EXPECT_FALSE(fake->isVX2());

    run(
        [](UserActionHandler& c)
        {
            c.setHaptics(2);
            c.setPedalPlayingStyle(true, 1, 2, 3);
            c.setPedalDrumkitRole(3, 1);
            c.setAlgorithm(4);
            c.updateDeviceInformation();
        });
    // Leaves time for the delayed second message of setPedalPlayingStyle as well, which would
    // otherwise go unnoticed.
    juce::Thread::sleep(200);
    EXPECT_EQ(set.receivedCount(), 1u);
    // Together with the count above: the one message received is the hello, id 0x00.
    EXPECT_EQ(set.sentWithId(0x00).size(), 1u);
    EXPECT_TRUE(named("onDeviceInformation").empty());
}

TEST_F(Vx2Controller, DeviceInformationIsRequestedOnlyFromAnIdleSet)
{
    VirtualVx2Set set(*ports, "VX2: Set", "vx2-info");
    set.script([](ScriptedVx2Set& s) { s.answerSession = false; });
    connectConfirmed("VX2: Set", "vx2-info");

    run([](UserActionHandler& c) { c.updateDeviceInformation(); });
    // Checked without waiting, so the request has to reach the set before run() returns.
    ASSERT_EQ(payloads(set.sentWithId(0x23)), std::vector<Bytes>{{0x23}});
    // The set reports three records, numbered from 0 in values[8]; number 2 is the last, after
    // which the next request can start from an idle handler.
    EXPECT_TRUE(EventRecorder::instance().waitFor(
        [](const RecordedEvent& e) { return e.name == "onDeviceInformation" && e.values[8].asInt == 2; }));

    // A session request the set does not acknowledge keeps the handler busy.
    run([](UserActionHandler& c) { c.sendSessionRequest(std::make_shared<const Bytes>(200, 0x11)); });
    ASSERT_EQ(set.sentWithId(0x21).size(), 1u);
    ASSERT_EQ(handlerState("vx2-info"), V2Handler::sessionRequest);
    run([](UserActionHandler& c) { c.updateDeviceInformation(); });
    // Still the one request from before: the call made while the handler was busy sent nothing.
    EXPECT_EQ(set.sentWithId(0x23).size(), 1u);

    // Both chunks acknowledged: idle again, and asked again.
    ASSERT_TRUE(set.send({0x21, 0x03}));
    // Polled, since the answer is sent from the test's thread and the handler's state is read on
    // the message thread.
    ASSERT_TRUE(waitUntil([] { return handlerState("vx2-info") == V2Handler::idle; }));
    run([](UserActionHandler& c) { c.updateDeviceInformation(); });
    // Two and not three: the call made while busy was dropped, not kept until the handler was
    // idle.
    EXPECT_EQ(set.sentWithId(0x23).size(), 2u);
}

// The event poster listens to the set once, however often the connected
// devices are asked for: every record is reported exactly once.
TEST_F(Vx2Controller, ConnectedSetIsNamedAndItsRecordsArePostedOnce)
{
    VirtualVx2Set set(*ports, "VX2: Set", "vx2-log");
    connectConfirmed("VX2: Set", "vx2-log");

    // Asked twice on purpose: if asking added another listener, the records below would be posted
    // more than once.
    run([](UserActionHandler& c) { c.sendMessage(); });
    run([](UserActionHandler& c) { c.sendMessage(); });
    const auto log = named("sendMessage");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].values[0].asString, "Connected to VX2: Set");

    run([](UserActionHandler& c) { c.updateDeviceInformation(); });
    ASSERT_TRUE(EventRecorder::instance().waitFor(
        [](const RecordedEvent& e) { return e.name == "onDeviceInformation" && e.values[8].asInt == 2; }));
    // Gives duplicates time to arrive before the records are counted; the wait above ends at the
    // first record numbered 2.
    juce::Thread::sleep(100);
    const auto records = named("onDeviceInformation");
    ASSERT_EQ(records.size(), 3u);
    struct Expected
    {
        int role;
        // 64 bits wide because the ids lie above the largest 32-bit signed value; 0xA0000001 would
        // turn negative there.
        int64_t id;
        bool charging;
        int battery;
    };
    const Expected expected[] = {
        {6, 0xA0000001, false, 0}, {1, 0xB0000002, true, 90}, {2, 0xB0000003, false, 55}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const auto& v = records[size_t(i)].values;
        EXPECT_EQ(v[0].asInt, expected[i].role);
        EXPECT_EQ(v[1].asInt, expected[i].id);
        EXPECT_EQ(v[5].asInt, expected[i].charging ? 1 : 0);
        EXPECT_EQ(v[6].asInt, expected[i].battery);
        // values[7] holds the number of records in the report and values[8] the place of this one,
        // counted from 0.
        EXPECT_EQ(v[7].asInt, 3);
        EXPECT_EQ(v[8].asInt, i);
    }
}

// The kit configuration a first-generation sensor gets back from a placement:
// the record it reported, with only the foot bit and the foot/hand setting
// changed, followed by a commit.
TEST_F(Vx2Controller, SensorPlacementSendsTheKitRecordAndACommit)
{
    Vx1Simulator sensor(*ports, "VX1 Stick", "vx1-place");
    // Starts as a foot: the lowest bit of 0x81 is set and the seventh of the twelve settings is
    // 20. The other values differ from one another so that a shifted or swapped byte shows up.
    kit_config_t kit = {{5, 6, 0x81, 7}, 0x0809, {1, 2, 3, 4, 5, 6, 20, 8, 9, 10, 11, 12}, 0x01020304, {}};
    std::strcpy(kit.name, "Studio");
    sensor.setKitConfig(kit);
    connect("VX1 Stick", "vx1-place");
    // The sensor id is read only once the sensor is answering; the placement calls below need it
    // to find the sensor.
    ASSERT_TRUE(waitUntil(
        []
        {
            const auto e = entry("vx1-place");
            return e != nullptr && e->getState() == MidiDeviceEntry::stateVX1Answering;
        }));
    juce::String sensorId;
    run(
        [&](UserActionHandler&)
        {
            if (const auto e = entry("vx1-place"))
                sensorId = e->getSensorId();
        });
    ASSERT_TRUE(sensorId.isNotEmpty());

    // The kit records of the requests received, unpacked, in order.
    const auto kitRecords = [&]
    {
        std::vector<Bytes> records;
        for (const auto& m : sensor.received())
        {
            if (!m.isSysEx() || m.getSysExDataSize() < 2 || m.getSysExData()[0] != SysexHandler::headerByte)
                continue;
            uint8_t payload[SysexHandler::maxPayload + 1] = {};
            const int n =
                unpack_sysex_to_8bit(payload, m.getSysExData() + 1, unsigned(m.getSysExDataSize() - 1));
            // Needs the id byte and a whole kit record; shorter messages and other ids are passed
            // over.
            if (n >= 1 + VX_COMM_KIT_CONFIG_SIZE && payload[0] == VX_COMM_MSG_KIT_CONFIG_SET)
                records.emplace_back(payload + 1, payload + 1 + VX_COMM_KIT_CONFIG_SIZE);
        }
        return records;
    };
    // The record as it travels: numbers go high byte first, so 0x0809 becomes 08 09, and the name,
    // filled up with zeros, comes before the four bytes of 0x01020304, although the struct is
    // initialized in the other order.
    const auto wire = [](uint8_t thirdByte, uint8_t footSetting)
    {
        return Bytes{5, 6,  thirdByte, 7,  0x08, 0x09, 1,   2,   3,   4,   5, 6, footSetting, 8,
                     9, 10, 11,        12, 'S',  't',  'u', 'd', 'i', 'o', 0, 0, 0,           0,
                     0, 0,  0,         0,  0,    0,    0,   0,   0,   0,   1, 2, 3,           4};
    };
    // Counts back from the newest request to the last kit record. Record, commit, record gives 0;
    // one more commit gives 1, so an earlier round's commit is not taken for this one's.
    const auto commitsAfterLastKitRecord = [&]
    {
        const auto ids = sensor.requests();
        int commits = 0;
        for (auto it = ids.rbegin(); it != ids.rend() && *it != VX_COMM_MSG_KIT_CONFIG_SET; ++it)
            commits += *it == VX_COMM_MSG_CONFIG_COMMIT ? 1 : 0;
        return commits;
    };

    struct Case
    {
        int isFoot;
        uint8_t thirdByte, footSetting;
        bool foot;
    };
    // Only 1 means a foot.
    const Case cases[] = {{0, 0x80, 10, false}, {1, 0x81, 20, true}, {2, 0x80, 10, false}};
    size_t count = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.isFoot);
        // A sensor id that matches no sensor queues nothing ahead of the real one.
        run([&](UserActionHandler& h) { h.setSensorPlacement(c.isFoot, "ff:ff:ff:ff:ff:ff"); });
        run([&](UserActionHandler& h) { h.setSensorPlacement(c.isFoot, sensorId); });
        ++count;
        // Waiting for the record alone could end before its commit has come in.
        ASSERT_TRUE(
            waitUntil([&] { return kitRecords().size() >= count && commitsAfterLastKitRecord() == 1; }));
        const auto records = kitRecords();
        // Exactly one record per round, so the call with the unknown id has sent none.
        ASSERT_EQ(records.size(), count);
        EXPECT_EQ(records.back(), wire(c.thirdByte, c.footSetting));
        // Starts as the wrong answer, so the check fails when the entry is not found.
        bool foot = !c.foot;
        run(
            [&](UserActionHandler&)
            {
                if (const auto e = entry("vx1-place"))
                    foot = e->isFoot();
            });
        EXPECT_EQ(foot, c.foot);
    }
}
} // namespace

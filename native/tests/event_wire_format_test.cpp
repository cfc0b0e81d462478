// What the app module receives for each callback: names, value kinds, values.
#include "interface/interface_state.h"
#include "interface/kadenzo_interop_sender.h"
#include "support/event_recorder.h"

#include <gtest/gtest.h>

using namespace kadenzo;
using namespace kadenzo::test;

namespace
{
// Drives a real sender whose post entry is the recorder's own function, so a test sees each event
// as the recorder took it in. The interface state is shared beyond one test, and the last test
// here leaves its post entry null, so SetUp has to set entry and port anew each time.
class EventWireFormat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recorder is a singleton. Events left from an earlier test would upset the exact
        // counts and positions checked below.
        EventRecorder::instance().clear();
        const auto* api = EventRecorder::instance().api();
        // The sender is wired directly to the function at index 1 of the runtime table, without
        // the library's initialize call. The index has to stay in step with the order of the
        // recorder's table.
        interfaceState().postEntry = reinterpret_cast<Lumo_PostCObject_Type>(api->functions[1].function);
        interfaceState().port = 42;
    }

    // Keeps the order of the values, so comparing the result checks their number and order as well
    // as their kinds.
    static std::vector<Lumo_CObject_Type> kinds(const RecordedEvent& e)
    {
        std::vector<Lumo_CObject_Type> result;
        for (auto& v : e.values)
            result.push_back(v.type);
        return result;
    }

    KadenzoInteropSender sender;
};

constexpr auto S = Lumo_CObject_kString;
constexpr auto I = Lumo_CObject_kInt32;
constexpr auto L = Lumo_CObject_kInt64;
constexpr auto D = Lumo_CObject_kDouble;
constexpr auto B = Lumo_CObject_kBool;
} // namespace

TEST_F(EventWireFormat, EachEventCarriesItsValueKinds)
{
    V2DeviceRecord record;
    record.role = 2;
    record.deviceId = 0xFFFFFFF0LL;

    // The lambdas hold sender and record by reference and run in the loop below, while both are
    // still alive.
    struct Case
    {
        std::function<void()> post;
        std::string name;
        std::vector<Lumo_CObject_Type> kinds;
    } cases[] = {
        {[&] { sender.postNoteOn("1:a:ff", 10, 38, 100.0f, 12.5); }, "handleNoteOn", {S, I, I, D, D}},
        {[&] { sender.onDeviceInformation(nullptr, &record, 1); },
         "onDeviceInformation",
         {I, L, I, I, I, I, I, I, I, I}},
        {[&] { sender.onButtonEvent(1, 2, true); }, "onButtonEvent", {I, I, B}},
        {[&] { sender.onRotateEvent(1, 0.5, -0.5); }, "onRotateEvent", {I, D, D}},
        {[&] { sender.onMoveEvent(1, -10, 10, 2550); }, "onMoveEvent", {I, I, I, I}},
        {[&] { sender.onHitEvent(1, 2, 3, 4, 5, 6); }, "onHitEvent", {I, I, I, I, I, I}},
        {[&] { sender.onFotaProgress(nullptr, 50); }, "fotaProgress", {D}},
        {[&] { sender.onFotaResult(nullptr, 2); }, "fotaResult", {I}},
        {[&] { sender.addMidiData(3, 1.5, 0.25, 38, 90); }, "addMidiData", {I, D, D, I, I}},
        {[&] { sender.addedTimeSignature(0.0, 6, 8); }, "addedTimeSignature", {D, I, I}},
        {[&] { sender.addedTempo(0.0, 92.5); }, "addedTempo", {D, D}},
        {[&] { sender.musicTimeUpdated(1, 2, 3, 4); }, "musicTimeUpdated", {D, D, D, D}},
    };

    for (auto& c : cases)
    {
        // Some callbacks post a "sendMessage" log line besides their own event, so each case
        // starts empty and looks its event up by name.
        EventRecorder::instance().clear();
        c.post();
        auto found = EventRecorder::instance().eventsNamed(c.name);
        // Stops the test before found[0] is read from an empty list.
        ASSERT_EQ(found.size(), 1u) << c.name;
        EXPECT_EQ(kinds(found[0]), c.kinds) << c.name;
        EXPECT_EQ(found[0].port, 42);
    }
}

TEST_F(EventWireFormat, ValuesArriveAsGiven)
{
    sender.postNoteOn("1:a:ff:0:10:2", 10, 146, 64.0f, 3.25);
    sender.onFotaProgress(nullptr, 50);
    V2DeviceRecord record;
    // Above 2147483647, the largest signed 32-bit number, so the id arrives intact only as a
    // 64-bit value.
    record.deviceId = 4000000000LL;
    record.charging = true;
    record.battery = 77;
    // Differs from the record's position, 0, and from the record count, 1, so a mix-up of the
    // three would show.
    record.deviceSlot = 3;
    sender.onDeviceInformation(nullptr, &record, 1);

    auto note = EventRecorder::instance().eventsNamed("handleNoteOn").at(0);
    EXPECT_EQ(note.values[0].asString, "1:a:ff:0:10:2");
    EXPECT_EQ(note.values[2].asInt, 146);
    EXPECT_DOUBLE_EQ(note.values[3].asDouble, 64.0);
    EXPECT_DOUBLE_EQ(note.values[4].asDouble, 3.25);

    // Progress goes in as a percentage and arrives as a fraction: 50 becomes 0.5.
    EXPECT_DOUBLE_EQ(EventRecorder::instance().eventsNamed("fotaProgress").at(0).values[0].asDouble, 0.5);

    auto info = EventRecorder::instance().eventsNamed("onDeviceInformation").at(0);
    EXPECT_EQ(info.values[1].asInt, 4000000000LL);
    EXPECT_EQ(info.values[5].asInt, 1);
    EXPECT_EQ(info.values[6].asInt, 77);
    EXPECT_EQ(info.values[7].asInt, 1); // records in this report
    EXPECT_EQ(info.values[8].asInt, 0); // this record's position
    EXPECT_EQ(info.values[9].asInt, 3); // the slot the record carries
}

// A null record pointer is accepted with a count of zero. The log line still goes out, but no
// "onDeviceInformation" event follows it.
TEST_F(EventWireFormat, DeviceInformationWithoutRecordsPostsOnlyItsLogLine)
{
    sender.onDeviceInformation(nullptr, nullptr, 0);
    const auto events = EventRecorder::instance().events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "sendMessage");
    EXPECT_EQ(events[0].values.at(0).asString, "onDeviceInformation");
}

TEST_F(EventWireFormat, FirmwareCallbacksPostTheirLogLines)
{
    sender.onFotaStarted(nullptr);
    sender.onFotaResult(nullptr, 1);
    sender.onFotaEnded(nullptr);
    const auto events = EventRecorder::instance().events();
    // Started and ended post one log line each, while the result posts its log line and then its
    // own event: 1 + 2 + 1 = 4.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].values[0].asString, "FOTA started");
    EXPECT_EQ(events[1].values[0].asString, "FOTA result 1");
    EXPECT_EQ(events[2].name, "fotaResult");
    EXPECT_EQ(events[3].values[0].asString, "FOTA ended");
}

TEST_F(EventWireFormat, SessionRecordsArriveAsPaddedBase64)
{
    // Four bytes make one full group and one byte over: 01 02 FF becomes "AQL/", and 10 becomes
    // "EA" with two padding signs. The FF also brings out the slash of the standard alphabet.
    const uint8_t bytes[] = {0x01, 0x02, 0xFF, 0x10};
    sender.onSessionValidation(nullptr, bytes, 4);
    const auto events = EventRecorder::instance().events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].values[0].asString, "onSessionValidation");
    EXPECT_EQ(events[1].values[0].asString, "AQL/EA==");
}

TEST_F(EventWireFormat, NothingIsPostedOrKeptWithoutAPort)
{
    interfaceState().port = LUMO_ILLEGAL_PORT;
    sender.postNoteOn("", 10, 38, 100.0f, 0.0);
    sender.onFotaProgress(nullptr, 50);
    // The port is legal again before the check and stays so for the second half, where the null
    // post entry is then the one reason for silence.
    interfaceState().port = 42;
    EXPECT_TRUE(EventRecorder::instance().events().empty());

    interfaceState().postEntry = nullptr;
    sender.postNoteOn("", 10, 38, 100.0f, 0.0);
    EXPECT_TRUE(EventRecorder::instance().events().empty());
}

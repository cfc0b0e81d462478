// The shared library as the app module sees it: opened by file name, set up
// through the runtime table, answering only through posted events.
#include "support/event_recorder.h"
#include "support/library_loader.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kadenzo::test;
using namespace std::chrono_literals;

namespace
{
using InitializeFn = int64_t (*)(const LumoApi*);
using SetPortFn = void (*)(int64_t);
using VoidFn = void (*)();
using TextFn = void (*)(const char*);
using MessageFn = void (*)(const char*, int);

// Opened on first use and then held for the whole process, so a table or port set by one test is
// still in place for those that run after it in the same process.
const LibraryLoader& library()
{
    static LibraryLoader loader(KADENZO_LIBRARY_PATH);
    return loader;
}

// The symbol is looked up by name on each call and cast to the alias above. Nothing checks that
// cast, so the alias has to match the exported signature.
int64_t initialize(const LumoApi* api)
{
    return library().function<InitializeFn>("InitializeLumoApi")(api);
}

void setPort(int64_t port)
{
    library().function<SetPortFn>("SetLumoApiMessagePort")(port);
}

void call(const char* name)
{
    library().function<VoidFn>(name)();
}

// With no sensor connected, the library answers with an event of the same name whose text is "No
// connected devices", not the text given here. Tests use that answer as a sign that the operation
// has run.
void sendMessage()
{
    library().function<MessageFn>("sendMessage")("ignored", 7);
}

// Matches the port as well as the name, so that an announcement made to an earlier port doesn't
// count for a later one.
bool startedOn(int64_t port)
{
    return EventRecorder::instance()
        .waitFor([port](const RecordedEvent& e) { return e.name == "setupComplete" && e.port == port; })
        .has_value();
}

void callIgnoredOperations()
{
    call("requestSensors");
    call("performHandshake");
    library().function<TextFn>("connectToBluetoothSensor")("sensor");
    // A null text has to be harmless here, both before and after the library is ready.
    library().function<TextFn>("disconnectToBluetoothSensor")(nullptr);
}
} // namespace

TEST(LibraryExports, AllSeventyAreExportedByName)
{
    const char* names[] = {
        "InitializeLumoApi", "SetLumoApiMessagePort",
        // kit and instruments
        "setupDrumKit", "setupDrumKitWithDevice", "loadInstruments", "playNote", "sendDrumKitAssignment",
        "sendAssignmentStarted", "sendAssignmentStopped",
        // song
        "sendMidiFile", "sendMusicFiles", "playSong", "pauseSong", "stopSong", "stopSongWithFadeOut",
        "startTutorialCrossFade", "setSongPosition", "setSongSection", "setPlaybackSpeed", "setVolume",
        // devices
        "startBluetoothDiscovery", "stopBluetoothDiscovery", "connectToWindowsBluetoothSensor",
        "disconnectToWindowsBluetoothSensor", "connectToRawBLE", "stopRequestingDevices",
        "updateDeviceInformation", "sendMessage",
        // sensor settings
        "setSensorPlacement", "setHaptics", "setPedalPlayingStyle", "setPedalDrumkitRole", "setAlgorithm",
        "setDrumKitPad", "sendSessionRequest", "startFota",
        // audio device, recording and application state
        "requestAudioSettings", "selectAudioSetup", "prepareRecording", "startRecording", "stopRecording",
        "applicationMoveToBackground", "applicationMoveToForeground",
        // accepted and ignored
        "requestSensors", "performHandshake", "connectToBluetoothSensor", "disconnectToBluetoothSensor",
        // sensor-protocol codec
        "vx_comm_set_tx_fn", "vx_comm_set_rx_fns", "vx_comm_handle_rx_raw", "vx_comm_tx_hello",
        "vx_comm_tx_status_static", "vx_comm_tx_status_dynamic", "vx_comm_tx_crash_dump",
        "vx_comm_tx_pad_config_set", "vx_comm_tx_pad_config_get", "vx_comm_tx_pad_config_get_para",
        "vx_comm_tx_pad_remove", "vx_comm_tx_pad_config_list", "vx_comm_tx_kit_config_set",
        "vx_comm_tx_kit_config_get", "vx_comm_tx_config_hash_get", "vx_comm_tx_config_commit",
        "vx_comm_tx_config_load", "vx_comm_tx_enter_dfu", "vx_comm_tx_reset", "vx_comm_tx_debug",
        "vx_comm_tx_error", "pack_8bit_to_sysex", "unpack_sysex_to_8bit"};

    // Without an open library every lookup below would fail, so the test stops here and prints the
    // loader's own reason.
    ASSERT_TRUE(library().isOpen()) << dlerror();
    // Catches a name dropped from the list, which the loop alone would miss. A name added to the
    // list needs this count raised with it.
    EXPECT_EQ(std::size(names), 70u);
    for (auto* name : names)
        EXPECT_NE(library().symbol(name), nullptr) << name;
}

// The version has to match exactly: a newer major, 3, is refused just like the older 1. A null
// table gets the same -1, even after a good one was accepted.
TEST(LibraryExports, InitializeAcceptsOnlyMajorVersionTwo)
{
    struct Case
    {
        int32_t major;
        int64_t expected;
    } cases[] = {{1, -1}, {3, -1}, {2, 0}};
    for (auto c : cases)
        EXPECT_EQ(initialize(EventRecorder::instance().api(true, c.major)), c.expected)
            << "major " << c.major;
    EXPECT_EQ(initialize(nullptr), -1);
}

TEST(LibraryExports, RejectedTableKeepsTheEarlierPostEntry)
{
    ASSERT_EQ(initialize(EventRecorder::instance().api(true, 2)), 0);
    // It has no function list at all, so the version has to be judged before any entry is read
    // from the table.
    static LumoApi wrongVersion{3, 0, nullptr};
    ASSERT_EQ(initialize(&wrongVersion), -1);
    setPort(5);
    // The announcement can only arrive through the post entry of the first table, which shows that
    // the refused one replaced nothing.
    EXPECT_TRUE(startedOn(5));
}

TEST(LibraryExports, TableWithoutPostEntryDropsEveryEvent)
{
    // The table itself is accepted. The lack of a post entry shows only in that no event arrives.
    ASSERT_EQ(initialize(EventRecorder::instance().api(false)), 0);
    setPort(5);
    // No event can tell when set-up is over, so the test waits a fixed time before it asks for an
    // answer.
    std::this_thread::sleep_for(1500ms);
    sendMessage();
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(EventRecorder::instance().events().empty());
}

TEST(LibraryExports, SetupCompleteComesFirstAndOperationsRunInCallOrder)
{
    // Before the port exists nothing is accepted, and nothing is kept for later.
    sendMessage();
    call("stopRequestingDevices");

    ASSERT_EQ(initialize(EventRecorder::instance().api()), 0);
    setPort(5);
    ASSERT_TRUE(startedOn(5));

    // The same two operations as before the port was set, now in the opposite order. Had the early
    // calls been kept, their events would add to the three counted below.
    call("stopRequestingDevices");
    sendMessage();
    ASSERT_TRUE(EventRecorder::instance().waitForName("sendMessage"));
    // The awaited event is the last one expected. The pause gives a surplus event time to arrive
    // before the exact count is taken.
    std::this_thread::sleep_for(200ms);

    const auto events = EventRecorder::instance().events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "setupComplete");
    EXPECT_EQ(events[1].name, "handleDevicesEmpty");
    EXPECT_EQ(events[2].name, "sendMessage");
    ASSERT_EQ(events[2].values.size(), 1u);
    EXPECT_EQ(events[2].values[0].asString, "No connected devices");
}

TEST(LibraryExports, IgnoredOperationsDoNothingBeforeOrAfterReady)
{
    callIgnoredOperations();
    ASSERT_EQ(initialize(EventRecorder::instance().api()), 0);
    setPort(5);
    ASSERT_TRUE(startedOn(5));
    callIgnoredOperations();
    std::this_thread::sleep_for(300ms);
    // The one event is "setupComplete"; neither round of ignored calls added another.
    EXPECT_EQ(EventRecorder::instance().events().size(), 1u);
}

TEST(LibraryExports, PortMinusOneDropsEventsNowAndLater)
{
    ASSERT_EQ(initialize(EventRecorder::instance().api()), 0);
    setPort(-1);
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(EventRecorder::instance().events().empty());

    // Whether the controller was built before or after the new port, the
    // new port hears only "setupComplete": nothing was kept from before.
    setPort(8);
    ASSERT_TRUE(startedOn(8));
    std::this_thread::sleep_for(200ms);
    // The number of announcements is left open, since startedOn has already shown that there is at
    // least one. What matters is that nothing else, and nothing for another port, turns up.
    for (const auto& event : EventRecorder::instance().events())
    {
        EXPECT_EQ(event.name, "setupComplete");
        EXPECT_EQ(event.port, 8);
    }
}

TEST(LibraryExports, SecondPortHearsSetupCompleteAndGetsTheEvents)
{
    ASSERT_EQ(initialize(EventRecorder::instance().api()), 0);
    setPort(5);
    ASSERT_TRUE(startedOn(5));
    setPort(9);
    // The operation is called only after the new port has been announced, so its answer has to go
    // to 9 and not to 5.
    ASSERT_TRUE(startedOn(9));

    sendMessage();
    auto log = EventRecorder::instance().waitForName("sendMessage");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->port, 9);
    // One announcement for each port: changing the port announces again, though set-up was already
    // complete.
    EXPECT_EQ(EventRecorder::instance().eventsNamed("setupComplete").size(), 2u);
}

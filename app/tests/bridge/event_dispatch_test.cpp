// Native events, posted by the fake library through a real receive port, and
// the model calls they become.
#include "bridge_fixture.h"

namespace kadenzo::test
{
namespace
{

// Starts each test with a ready bridge whose play-along, duration and playback models are set by
// hand, while the other models come from the fixture's registry.
class EventDispatchTest : public BridgeFixture
{
protected:
    void SetUp() override
    {
        // Must come first: it creates the bridge that setSongModels() dereferences on the next
        // line.
        startReady();
        setSongModels(*interop, &playAlong, &duration, &playback);
    }

    // The three recorders write to the fixture's one `log`, so a test can check the order of calls
    // across different models.
    RecordingPlayAlongModel playAlong{log};
    RecordingDurationModel duration{log};
    RecordingPlaybackModel playback{log};
};

// One row of the table: `label` becomes the test's name, `event` is the posted list with the event
// name first, and `calls` is the complete log expected afterwards. An empty `calls` means that the
// event reaches no recorder.
struct DispatchCase
{
    const char* label;
    QVariantList event;
    QStringList calls;
};

class EventDispatchTableTest : public EventDispatchTest, public testing::WithParamInterface<DispatchCase>
{
};

// The log is compared as a whole, so an extra call or a changed order fails as well as a missing
// one. Nothing is cleared beforehand, so the setup itself must leave the log empty.
TEST_P(EventDispatchTableTest, HandsTheEventToItsModel)
{
    post(GetParam().event);
    EXPECT_EQ(log, GetParam().calls);
}

// How the recorders print the four values of the music time row: whole doubles lose their
// fraction, so 180.0 reads 180.
const QString kFourTimes = QStringLiteral("[1.5, 180, 10, 8]");

// A few rows show more than plain forwarding. A null velocity is accepted and passed on as null.
// musicTimeUpdated reaches three models in a fixed order. 4294967295 does not fit a 32-bit int and
// must arrive unchanged. "AAEC/w==" arrives as the bytes 00 01 02 ff. In the escaped device list,
// a backslash before a comma keeps the comma in the name, a doubled backslash gives one, and two
// bare commas in a row enclose an empty name.
INSTANTIATE_TEST_SUITE_P(
    Events, EventDispatchTableTest,
    testing::Values(
        DispatchCase{
            "midiDevicesUpdated",
            {"handleAvailableMidiDevicesUpdated", "{\"0\":{}}"},
            {"SensorsModel.deviceUpdated(['{\"0\":{}}'], drumKit, user, assignment, notes, position, "
             "electronicDrumKit, volume)"}},
        DispatchCase{
            "midiDevicesEmpty", {"handleAvailableMidiDevicesEmpty"}, {"SensorsModel.cleared(volume)"}},
        DispatchCase{"devicesEmpty", {"handleDevicesEmpty"}, {"SensorsModel.cleared(volume)"}},
        DispatchCase{"bluetoothDevice",
                     {"windowsDeviceListUpdated", 2, "Kit A", "id-1", ""},
                     {"BluetoothDevicesModel.addAll([2, 'Kit A', 'id-1', ''])"}},
        DispatchCase{"bluetoothEmpty",
                     {"windowsDeviceEmpty"},
                     {"BluetoothDevicesModel.clearDevices()", "SensorsModel.cleared(volume)"}},
        DispatchCase{"noteOn",
                     {"handleNoteOn", "uuid-1", 10, 38, 100.0, 12.25},
                     {"NotesModel.handleNoteOn('uuid-1', 10, 38, 100, 12.25)"}},
        DispatchCase{"noteOnWithoutVelocity",
                     {"handleNoteOn", "uuid-1", 10, 38, QVariant(), 12.25},
                     {"NotesModel.handleNoteOn('uuid-1', 10, 38, null, 12.25)"}},
        DispatchCase{"hover",
                     {"handleHoverStateChanged", "VX1 A", 3, 7},
                     {"HoverModel.handleHoverStateChanged('VX1 A', 3, 7)"}},
        DispatchCase{"drumKitLoaded", {"handleDrumkitLoaded", 0.5}, {"DrumKitModel.drumKitLoaded(0.5)"}},
        DispatchCase{"logLine", {"sendMessage", "Connected to Kit A"}, {}},
        DispatchCase{"handshakeDone", {"onHandshakeDone"}, {}},
        DispatchCase{"unknownName", {"noSuchEvent", 1}, {}},
        DispatchCase{"startSendingMidi", {"startSendingMidi"}, {"PlayAlongModel.startSendingMidi()"}},
        DispatchCase{"addMidiData",
                     {"addMidiData", 4, 1.5, 0.25, 38, 100},
                     {"PlayAlongModel.addMidiData(4, 1.5, 0.25, 38, 100)"}},
        DispatchCase{"sentAllMidi", {"sentAllMidi"}, {"PlayAlongModel.sentAllMidi(none)"}},
        DispatchCase{"startSendingTimeSignatures",
                     {"startSendingTimeSignatures"},
                     {"PlayAlongModel.startSendingTimeSignatures()"}},
        DispatchCase{"addedTimeSignature",
                     {"addedTimeSignature", 2.0, 6, 8},
                     {"PlayAlongModel.addTimeSignature(2, 6, 8)"}},
        DispatchCase{"timeSignaturesSent", {"timeSignaturesSent"}, {"PlayAlongModel.changed()"}},
        DispatchCase{"startSendingTempos", {"startSendingTempos"}, {"PlayAlongModel.startSendingTempos()"}},
        DispatchCase{"addedTempo", {"addedTempo", 0.0, 96.5}, {"PlayAlongModel.addTempo(0, 96.5)"}},
        DispatchCase{"temposSent", {"temposSent"}, {"PlayAlongModel.temposSent()"}},
        DispatchCase{
            "musicTime",
            {"musicTimeUpdated", 1.5, 180.0, 10.0, 8.0},
            {"PlaybackModel.timeUpdated(" + kFourTimes + ")",
             "DurationModel.timeUpdated(" + kFourTimes + ", tracking, playAlong, playback, sensors, course)",
             "SampleModel.timeUpdated(" + kFourTimes + ")"}},
        DispatchCase{"deviceInformation",
                     {"onDeviceInformation", 1, qlonglong(4294967295LL), 10, 11, 12, 1, 80, 2, 0, 3},
                     {"FirmwareModel.onDeviceInformation([1, 4294967295, 10, 11, 12, 1, 80, 2, 0, 3])"}},
        DispatchCase{"sessionValidation",
                     {"onSessionValidation", "AAEC/w=="},
                     {"FirmwareModel.onSessionValidation(000102ff)"}},
        DispatchCase{"fotaProgress", {"fotaProgress", 0.5}, {"FirmwareModel.changed()"}},
        DispatchCase{"fotaResult", {"fotaResult", 0}, {"FirmwareModel.fotaResult()"}},
        DispatchCase{"rotate",
                     {"onRotateEvent", 1, 0.5, -0.25},
                     {"PositionModel.onRotateEvent(1, hover, drumKit, 0.5, -0.25)"}},
        DispatchCase{"move", {"onMoveEvent", 1, 10, 20, 30}, {"PositionModel.setPosition(1, 10, 20, 30)"}},
        DispatchCase{
            "button",
            {"onButtonEvent", 2, 1, true},
            {"KadenzoButtonHandler.handleButtonPress(2, 1, true, playback, duration, playAlong, drumKit, "
             "volume)",
             "PositionModel.onButtonEvent([2, 1, true])"}},
        DispatchCase{
            "hit", {"onHitEvent", 1, 2, 3, 4, 5, 6}, {"PositionModel.onNoteEvent([1, 2, 3, 4, 5, 6])"}},
        DispatchCase{"bufferSizes",
                     {"sendBufferSizes", "480,128,256"},
                     {"AudioModel.updateBufferSizes([480, 128, 256])"}},
        DispatchCase{"outputDevices",
                     {"sendAudioOutputDevices", "Out A,Out B"},
                     {"AudioModel.updateAudioDevices(['Out A', 'Out B'])"}},
        // Names may hold commas and backslashes; the library escapes them.
        DispatchCase{"audioOutputDevicesEscaped",
                     {"sendAudioOutputDevices", "HDA Intel\\, ALC257,,C:\\\\odd\\,"},
                     {"AudioModel.updateAudioDevices(['HDA Intel, ALC257', '', 'C:\\odd,'])"}}),
    [](const testing::TestParamInfo<DispatchCase>& info) { return std::string(info.param.label); });

// An event whose values do not fit what its handler expects: a wrong type, a missing value or text
// that cannot be parsed.
struct BadEvent
{
    const char* label;
    QVariantList event;
};

class BadEventTest : public EventDispatchTest, public testing::WithParamInterface<BadEvent>
{
};

// post() settles after each event, so the bad one has been dealt with before the good one is sent.
// The log must then hold the good event's call alone, and the bad one must have left exactly one
// warning.
TEST_P(BadEventTest, EndsOnlyThatEventAndTheNextIsHandled)
{
    post(GetParam().event);
    post({"handleDrumkitLoaded", 1.0});
    EXPECT_EQ(log, QStringList{"DrumKitModel.drumKitLoaded(1)"});
    EXPECT_EQ(logs.warnings().size(), 1) << logs.warnings().join('\n').toStdString();
}

// Types are matched strictly: the integer 100 is refused as a velocity where 100.0 is accepted,
// and 1 does not pass for true. One bad entry spoils a whole list, so "480,fast,256" yields no
// buffer sizes at all rather than 480 and 256.
INSTANTIATE_TEST_SUITE_P(
    Events, BadEventTest,
    testing::Values(BadEvent{"noteAsText", {"handleNoteOn", "uuid-1", 10, "38", 100.0, 1.0}},
                    BadEvent{"velocityAsInteger", {"handleNoteOn", "uuid-1", 10, 38, 100, 1.0}},
                    BadEvent{"missingValue", {"addedTempo", 0.0}},
                    BadEvent{"bufferSizeNotDecimal", {"sendBufferSizes", "480,fast,256"}},
                    BadEvent{"notBase64", {"onSessionValidation", "not base64!"}},
                    BadEvent{"pressedAsInteger", {"onButtonEvent", 2, 1, 1}},
                    BadEvent{"nameNotText", {5, "handleDrumkitLoaded"}}),
    [](const testing::TestParamInfo<BadEvent>& info) { return std::string(info.param.label); });

// sentAllMidi carries no time itself; the receiver adds the one it kept from the latest
// musicTimeUpdated. With no such event before it, the table above expects "none".
TEST_F(EventDispatchTest, TheSongsNotesCarryTheLastMusicTime)
{
    post({"musicTimeUpdated", 42.5, 180.0, 0.0, 180.0});
    // The time update was itself recorded by several models, so those calls are removed before the
    // event under test.
    log.clear();
    post({"sentAllMidi"});
    EXPECT_EQ(log, QStringList{"PlayAlongModel.sentAllMidi(42.5)"});
    EXPECT_EQ(interop->receiver().lastMusicTime(), 42.5);
}

// After the reset the play-along events have no receiver and vanish without a call. The music time
// still reaches SampleModel, which does not belong to the three models that were reset.
TEST_F(EventDispatchTest, SessionEventsAreDroppedOnceTheSessionModelsAreReset)
{
    resetSongModels(*interop);
    post({"startSendingMidi"});
    post({"addedTempo", 0.0, 120.0});
    post({"musicTimeUpdated", 3.0, 180.0, 0.0, 180.0});
    EXPECT_EQ(log, QStringList{"SampleModel.timeUpdated([3, 180, 0, 180])"});
}

// With the root UI absent the registry hands out no models, so just the models set by hand and the
// button handler can be reached.
TEST_F(EventDispatchTest, BeforeTheRootUiExistsOnlyWhatNeedsNoLookedUpModelIsHandled)
{
    registry.setRootUiExists(false);
    KadenzoInterop& bridge = start(); // a fresh bridge: not yet ready
    // SetUp() gave the song models to the previous bridge, which start() has destroyed, so the new
    // one needs them again.
    setSongModels(bridge, &playAlong, &duration, &playback);
    // The bridge is not ready, so this call is queued and does not reach the fake library yet.
    bridge.sender().playNote(38);
    // Counted after playNote() was queued, so a call found beyond this point was made while the
    // events below were handled.
    const std::size_t before = fake.calls().size();

    const QList<QVariantList> events{
        {"handleAvailableMidiDevicesUpdated", "{}"},
        {"handleAvailableMidiDevicesEmpty"},
        {"windowsDeviceListUpdated", 1, "Kit A", "id-1", ""},
        {"windowsDeviceEmpty"},
        {"handleNoteOn", "uuid-1", 10, 38, 100.0, 1.0},
        {"handleHoverStateChanged", "VX1 A", 3, 7},
        {"handleDrumkitLoaded", 0.5},
        {"addMidiData", 0, 1.0, 0.5, 38, 90},
        {"musicTimeUpdated", 2.0, 180.0, 0.0, 180.0},
        {"onDeviceInformation", 1, 7, 1, 1, 1, 0, 90, 1, 0, 0},
        {"fotaResult", 0},
        {"onRotateEvent", 1, 0.5, 0.5},
        {"onMoveEvent", 1, 2, 3, 4},
        {"onButtonEvent", 1, 2, true},
        {"onHitEvent", 1, 2, 3, 4, 5, 6},
        {"sendBufferSizes", "480"},
        {"sendAudioOutputDevices", "Out A"},
        {"setupComplete"},
    };
    // setupComplete is last in the list, so the other events arrive while the bridge is still not
    // ready.
    for (const QVariantList& event : events)
    {
        post(event);
    }

    // Calls that go ahead get "none" in place of each model that would have to be looked up, such
    // as the drum kit and volume for the button. Events that need a looked-up model as their
    // target, such as handleNoteOn, leave no entry.
    EXPECT_EQ(
        log,
        (QStringList{
            "PlayAlongModel.addMidiData(0, 1, 0.5, 38, 90)",
            "PlaybackModel.timeUpdated([2, 180, 0, 180])",
            "DurationModel.timeUpdated([2, 180, 0, 180], none, playAlong, playback, none, none)",
            "KadenzoButtonHandler.handleButtonPress(1, 2, true, playback, duration, playAlong, none, none)",
        }));
    EXPECT_EQ(bridge.receiver().lastMusicTime(), 2.0);
    EXPECT_TRUE(bridge.sender().isReady());
    // setupComplete replayed the queued note, and nothing else was sent to the library during the
    // events.
    EXPECT_EQ(fake.callNames(before), (std::vector<std::string>{"playNote"}));
    // The dropped events must not have created the models they asked for either.
    EXPECT_FALSE(registry.isCreated<SensorsModel>());
    EXPECT_FALSE(registry.isCreated<DrumKitModel>());
}

// Three updates are posted at once while the model keeps each one unfinished, so the log shows
// when the next is allowed to start.
TEST_F(EventDispatchTest, DeviceListUpdatesRunOneAfterTheOther)
{
    auto& sensors = static_cast<RecordingSensorsModel&>(*registry.get<SensorsModel>());
    // Must be set before the first post; from then on each started update waits in `openUpdates`
    // until the test finishes it.
    sensors.holdUpdates = true;
    post({"handleAvailableMidiDevicesUpdated", "first"});
    post({"handleAvailableMidiDevicesUpdated", "second"});
    post({"handleAvailableMidiDevicesUpdated", "third"});
    const auto started = [this]()
    {
        QStringList lists;
        for (const QString& call : log)
        {
            // Takes the text between the first two apostrophes of a call:
            // "SensorsModel.deviceUpdated(['first'], ..." gives "first".
            lists.append(call.section(QLatin1Char('\''), 1, 1));
        }
        return lists;
    };
    // post() has already settled three times, so the other two are held back by the open update
    // and not by a lack of event processing.
    EXPECT_EQ(started(), QStringList{"first"});

    sensors.openUpdates.front()->finish();
    sensors.openUpdates.pop_front();
    // The next update starts through the event loop, not inside finish(), so its call has to be
    // waited for.
    ASSERT_TRUE(waitFor([&]() { return log.size() == 2; }));
    EXPECT_EQ(started(), (QStringList{"first", "second"}));

    // A failed update lets the next one run as well.
    sensors.openUpdates.front()->setException(std::make_exception_ptr(QException()));
    // Storing the exception does not end the update; finish() is what lets the queue move on.
    sensors.openUpdates.front()->finish();
    sensors.openUpdates.pop_front();
    ASSERT_TRUE(waitFor([&]() { return log.size() == 3; }));
    EXPECT_EQ(started(), (QStringList{"first", "second", "third"}));
    sensors.openUpdates.front()->finish();
    sensors.openUpdates.pop_front();
    // With the last update finished the queue must come to rest, so no update is left open when
    // the fixture is torn down.
    ASSERT_TRUE(waitFor([this]() { return !InteropModelBinding::of(*interop)->taskQueue().isRunning(); }));
}

} // namespace
} // namespace kadenzo::test

// Every native operation of the sender and the exact export call it makes.
// The fake copies texts and buffers during the call; the sender's own copies
// must be gone once the call has returned, which LeakSanitizer checks when
// this test is built with it.
#include "bridge_fixture.h"

#ifdef KADENZO_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace kadenzo::test
{
namespace
{

// One row of the table: a call on the sender and the single export call it must lead to.
struct SenderCase
{
    // Shown when the row fails. It can differ from the export name, since some operations have
    // several rows, such as setSensorPlacement for foot and hand.
    const char* label;
    // Takes the sender as a parameter, so the same row runs against a ready bridge and a queueing
    // one.
    std::function<void(KadenzoInteropSender&)> call;
    // The export name and its arguments in order, with the length of a buffer as a separate value
    // after it.
    FakeCall expected;
};

// The sizes here are given explicitly because the data holds zero bytes; without them the array
// would end at the first one, after four bytes in this case.
const QByteArray kMidi("MThd\x00\x00\x00\x06\x00\x01", 10);
const QByteArray kTrack("ID3\x04\x00\xff\xfe", 7);
// Zero, low and high bytes together, starting with a zero: a copy that treats the image as text
// would come out empty.
const QByteArray kImage("\x00\x01\x02\x80\xff", 5);

// Builds the table that both modes run. Rows cover the edges of the conversion too: the ß in a
// sensor name must arrive as the two UTF-8 bytes c3 9f, and a missing MIDI buffer must arrive as
// empty bytes with length 0. Arguments in a row mostly differ from each other, so that swapped
// ones show up.
std::vector<SenderCase> senderCases()
{
    // Short names for the fixture's value makers keep each row readable. A flag is written as i(1)
    // or b(true) depending on the type the export call takes.
    const auto i = integerValue;
    const auto r = realValue;
    const auto b = booleanValue;
    const auto t = textValue;
    // toStdString() copies by length, so zero bytes inside a buffer survive into the expected
    // value.
    const auto bytes = [](const QByteArray& a) { return bytesValue(a.toStdString()); };
    return {
        {"requestSensors", [](auto& s) { s.requestSensors(); }, {"requestSensors", {}}},
        {"performHandshake", [](auto& s) { s.performHandshake(); }, {"performHandshake", {}}},
        {"setSensorPlacementFoot",
         [](auto& s) { s.setSensorPlacement(true, QStringLiteral("VX1 Fuß")); },
         {"setSensorPlacement", {i(1), t("VX1 Fu\xc3\x9f")}}},
        {"setSensorPlacementHand",
         [](auto& s) { s.setSensorPlacement(false, QStringLiteral("VX1 A")); },
         {"setSensorPlacement", {i(0), t("VX1 A")}}},
        {"setupDrumKit",
         [](auto& s) { s.setupDrumKit(QStringLiteral("[{\"pad\":1}]")); },
         {"setupDrumKit", {t("[{\"pad\":1}]")}}},
        {"setupDrumKitWithDevice",
         [](auto& s) { s.setupDrumKitWithDevice(QStringLiteral("[]"), QStringLiteral("uuid-7")); },
         {"setupDrumKitWithDevice", {t("[]"), t("uuid-7")}}},
        {"startBluetoothDiscovery",
         [](auto& s) { s.startBluetoothDiscovery(); },
         {"startBluetoothDiscovery", {}}},
        {"stopBluetoothDiscovery",
         [](auto& s) { s.stopBluetoothDiscovery(); },
         {"stopBluetoothDiscovery", {}}},
        {"playNote", [](auto& s) { s.playNote(38); }, {"playNote", {i(38)}}},
        {"connectToWindowsBluetoothSensor",
         [](auto& s) { s.connectToWindowsBluetoothSensor(QStringLiteral("Kit A"), QStringLiteral("id-1")); },
         {"connectToWindowsBluetoothSensor", {t("Kit A"), t("id-1")}}},
        {"disconnectToWindowsBluetoothSensor",
         [](auto& s)
         { s.disconnectToWindowsBluetoothSensor(QStringLiteral("Kit A"), QStringLiteral("id-1")); },
         {"disconnectToWindowsBluetoothSensor", {t("Kit A"), t("id-1")}}},
        {"loadInstruments",
         [](auto& s) { s.loadInstruments(QStringLiteral("[{\"midi_note\":38}]")); },
         {"loadInstruments", {t("[{\"midi_note\":38}]")}}},
        {"sendDrumKitAssignment",
         [](auto& s) { s.sendDrumKitAssignment(QStringLiteral("[]")); },
         {"sendDrumKitAssignment", {t("[]")}}},
        {"sendMidiFile", [](auto& s) { s.sendMidiFile(kMidi); }, {"sendMidiFile", {bytes(kMidi), i(10)}}},
        {"sendMusicFilesSong",
         [](auto& s) { s.sendMusicFiles(kMidi, kTrack, false); },
         {"sendMusicFiles", {bytes(kMidi), i(10), bytes(kTrack), i(7), i(0)}}},
        {"sendMusicFilesPreviewWithoutVocals",
         [](auto& s) { s.sendMusicFiles(std::nullopt, kTrack, true); },
         {"sendMusicFiles", {bytesValue(""), i(0), bytes(kTrack), i(7), i(1)}}},
        {"playSong", [](auto& s) { s.playSong(); }, {"playSong", {}}},
        {"pauseSong", [](auto& s) { s.pauseSong(); }, {"pauseSong", {}}},
        {"stopSong", [](auto& s) { s.stopSong(); }, {"stopSong", {}}},
        {"setSongPosition", [](auto& s) { s.setSongPosition(12.5); }, {"setSongPosition", {r(12.5)}}},
        {"setPlaybackSpeed", [](auto& s) { s.setPlaybackSpeed(0.75); }, {"setPlaybackSpeed", {r(0.75)}}},
        {"setSongSectionStartAndLength",
         [](auto& s) { s.setSongSection(30.0, 8.5); },
         {"setSongSection", {r(30.0), r(8.5)}}},
        {"setVolume", [](auto& s) { s.setVolume(2, 1.5); }, {"setVolume", {i(2), r(1.5)}}},
        {"sendAssignmentStarted",
         [](auto& s) { s.sendAssignmentStarted(46); },
         {"sendAssignmentStarted", {i(46)}}},
        {"sendAssignmentStopped", [](auto& s) { s.sendAssignmentStopped(); }, {"sendAssignmentStopped", {}}},
        {"updateDeviceInformation",
         [](auto& s) { s.updateDeviceInformation(); },
         {"updateDeviceInformation", {}}},
        {"startFota",
         [](auto& s) { s.startFota(kImage, 3, 1027); },
         {"startFota", {bytes(kImage), i(5), i(3), i(1027)}}},
        {"connectToRawBLE", [](auto& s) { s.connectToRawBLE(); }, {"connectToRawBLE", {}}},
        {"setPedalPlayingStyle",
         [](auto& s) { s.setPedalPlayingStyle(true, 10, 20, 30); },
         {"setPedalPlayingStyle", {b(true), i(10), i(20), i(30)}}},
        {"setHaptics", [](auto& s) { s.setHaptics(3); }, {"setHaptics", {i(3)}}},
        {"setAlgorithm", [](auto& s) { s.setAlgorithm(2); }, {"setAlgorithm", {i(2)}}},
        {"setPedalDrumkitRoleHiHatLeft",
         [](auto& s) { s.setPedalDrumkitRole(3, 3); },
         {"setPedalDrumkitRole", {i(3), i(3)}}},
        {"setPedalDrumkitRoleKickRight",
         [](auto& s) { s.setPedalDrumkitRole(2, 4); },
         {"setPedalDrumkitRole", {i(2), i(4)}}},
        {"setDrumKitPad",
         [](auto& s) {
             // Thirteen different numbers, so any two that change places are noticed; the last is
             // negative to show that the sign is kept.
             s.setDrumKitPad({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -13}, true);
         },
         {"setDrumKitPad",
          {i(1), i(2), i(3), i(4), i(5), i(6), i(7), i(8), i(9), i(10), i(11), i(12), i(-13), b(true)}}},
        {"selectAudioSetup",
         [](auto& s) { s.selectAudioSetup(256, QStringLiteral("Out A")); },
         {"selectAudioSetup", {i(256), t("Out A")}}},
        {"requestAudioSettings", [](auto& s) { s.requestAudioSettings(); }, {"requestAudioSettings", {}}},
    };
}

// The parameter is whether the calls are made before the bridge is ready.
class SenderTableTest : public BridgeFixture, public testing::WithParamInterface<bool>
{
};

// Ready: each call reaches the library at once. Queued: all are made before
// "setupComplete" and replayed after it, converted only then.
TEST_P(SenderTableTest, EveryOperationMakesItsExactExportCall)
{
    // True leaves the bridge waiting for "setupComplete"; false starts one that is ready.
    const bool queued = GetParam();
    KadenzoInterop& bridge = queued ? start() : startReady();
    const auto cases = senderCases();
    // Taken after the start, so calls the start itself made are not counted as part of the table.
    const std::size_t first = fake.calls().size();
    for (const SenderCase& c : cases)
    {
        // All rows go through the same sender in table order, without a check in between; the loop
        // at the end relies on that order.
        c.call(bridge.sender());
    }
    if (queued)
    {
        // While the bridge is waiting, not one call may have reached the library.
        EXPECT_EQ(fake.calls().size(), first);
        post({QStringLiteral("setupComplete")});
    }

    // Exactly one export call per row, no more and no fewer. It is an ASSERT because the loop
    // below indexes up to first + cases.size() - 1 and must not run past a shorter list.
    ASSERT_EQ(fake.calls().size(), first + cases.size());
    for (std::size_t n = 0; n < cases.size(); ++n)
    {
        // Row n is matched with the nth call after the start, so a replay in another order fails
        // even if every call was made.
        const FakeCall& made = fake.calls()[first + n];
        EXPECT_EQ(made.name, cases[n].expected.name) << cases[n].label;
        // Compared inside EXPECT_TRUE, so a failure prints the label of the row and not the
        // values.
        EXPECT_TRUE(made.values == cases[n].expected.values) << cases[n].label;
    }
#ifdef KADENZO_LEAK_CHECK
    // Nothing the sender allocated for these calls is left unreachable.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

// The parameter's name becomes the end of the test name, giving .../ready and .../queued in place
// of /0 and /1.
INSTANTIATE_TEST_SUITE_P(Sender, SenderTableTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? std::string("queued") : std::string("ready"); });

// A suite of its own, as these tests need the fixture but not the ready or queued parameter.
class SenderLogTest : public BridgeFixture
{
};

// Off by default; turned on, a debug line per operation with its numbers,
// never the texts or buffers it carries.
TEST_F(SenderLogTest, DebugLinesNameEachOperationWithItsNumbersOnly)
{
    KadenzoInterop& bridge = startReady();
    // Made before debug logging is turned on, with a note number that is not used again below, so
    // its line could not be mistaken for a later one.
    bridge.sender().playNote(76);
    EXPECT_FALSE(logs.lines().contains(QStringLiteral("playNote(76)")))
        << logs.lines().join('\n').toStdString();

    // Captures this logging category with debug lines turned on; only calls made from here on can
    // appear in its list.
    const LogCapture debug("kadenzo.interop", true);
    bridge.sender().playNote(75);
    bridge.sender().setVolume(2, 0.5);
    bridge.sender().setupDrumKitWithDevice(QStringLiteral("[{\"pad\":1}]"), QStringLiteral("uuid-7"));
    bridge.sender().sendMidiFile(kMidi);
    bridge.sender().playSong();
    // The whole list is compared, so an extra line fails as well as a missing one. Each text or
    // buffer shows as "...", while numbers stay: sendMidiFile keeps the 10, the length of kMidi.
    EXPECT_EQ(debug.lines(),
              QStringList({QStringLiteral("playNote(75)"), QStringLiteral("setVolume(2, 0.5)"),
                           QStringLiteral("setupDrumKitWithDevice(..., ...)"),
                           QStringLiteral("sendMidiFile(..., 10)"), QStringLiteral("playSong()")}));
}

// Works on the library and the sender directly, without the bridge fixture, so a failure here
// points at the lookup of the exports and not at start or queueing.
TEST(SenderBinding, BindsAllFortyThreeOperationsByExportName)
{
    // Checks the number of listed operations apart from the number bound further down, so an
    // operation added to the list makes this test fail until the count is updated.
    EXPECT_EQ(kInteropSenderItemCount, 43);
    NativeLibrary library;
    // An ASSERT, since looking up functions makes no sense without an open library. The path to
    // the fake comes from a macro set outside this source.
    ASSERT_TRUE(library.open(QString::fromUtf8(KADENZO_BRIDGE_FAKE_PATH)));
    KadenzoInteropSender sender(nullptr);
    // Must come before the count: it is this call that looks the functions up in the library.
    ASSERT_TRUE(sender.initializeLookupFunctions(library));
    EXPECT_EQ(sender.boundFunctionCount(), 43);
    // Spot check that an item maps to its export name, using an operation that has no row in the
    // table above.
    EXPECT_STREQ(exportName(InteropSenderItem::connectToBluetoothSensor), "connectToBluetoothSensor");
}

} // namespace
} // namespace kadenzo::test

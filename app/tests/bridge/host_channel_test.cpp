// The channel "com.kadenzo" in both directions, against a host end on the
// real messenger.
#include "bridge_fixture.h"

#include "services/host_call_error.h"

#include <QCoreApplication>
#include <QEvent>

namespace kadenzo::test
{
namespace
{

using Kind = HostEnd::Answer::Kind;
using Pad = std::optional<ColoredDrumKitItemType>;

// Starts a ready bridge and lays out a grid of sixteen keys and sixteen pads, where a key's
// position in `keys` is the index of its pad. Just two pads get a sound, which leaves the others
// for the silent cases.
class HostChannelTest : public BridgeFixture
{
protected:
    void SetUp() override
    {
        startReady();
        // Calls made during startup stay below this index, so the tests judge only what happens
        // after it.
        callsBefore = fake.calls().size();
        drumKit().keys = QStringLiteral("1234qwerasdfzxcv");
        drumKit().pads = QVector<Pad>(16);
        drumKit().pads[0] = ColoredDrumKitItemType::crash1;
        drumKit().pads[4] = ColoredDrumKitItemType::snare; // the fifth pad, key "q"
    }

    RecordingDrumKitModel& drumKit()
    {
        // The cast is unchecked and holds only while the registry's DrumKitModel is the recording
        // one.
        return static_cast<RecordingDrumKitModel&>(*registry.get<DrumKitModel>());
    }
    NotesModel& notes() { return *registry.get<NotesModel>(); }

    // The type check matters because toMap() also gives an empty map for a null or unrelated
    // value. A missing answer counts as false.
    static bool isEmptyMap(const std::optional<HostEnd::Answer>& answer)
    {
        return answer && answer->kind == Kind::success && answer->value.typeId() == QMetaType::QVariantMap &&
               answer->value.toMap().isEmpty();
    }

    std::size_t callsBefore = 0;
};

// Follows one key all the way: "q" is at index 4 of the keys, pad 4 is the snare, and the snare is
// expected as note 38, both in the library call and in the model's log.
TEST_F(HostChannelTest, AFingerDrummingKeyPlaysItsPadOnceOnTheLibraryAndAsAManualNote)
{
    drumKit().fingerDrumming = true;
    const auto answer = host.invoke(QStringLiteral("keyboardWindows"), QVariantMap{{"value", "q"}});

    EXPECT_TRUE(isEmptyMap(answer));
    // Compares the whole list from callsBefore on, so a second playNote or any other library call
    // fails the test.
    EXPECT_EQ(fake.callNames(callsBefore), (std::vector<std::string>{"playNote"}));
    EXPECT_EQ(fake.calls().back().values, (std::vector<FakeValue>{integerValue(38)}));
    EXPECT_EQ(log, QStringList{"NotesModel.playNoteManually(0, 38)"});
    EXPECT_EQ(notes().pressedKeys(), QSet<QString>{"q"});
}

// One key press that must stay silent. The label becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct SilentKey
{
    const char* label;
    bool fingerDrumming;
    QString key;
};

class SilentKeyTest : public HostChannelTest, public testing::WithParamInterface<SilentKey>
{
};

// A silent key is still a handled call: the host gets a success with an empty map, not an error.
TEST_P(SilentKeyTest, PlaysNothingAndAnswersWithAnEmptyMap)
{
    drumKit().fingerDrumming = GetParam().fingerDrumming;
    const auto answer =
        host.invoke(QStringLiteral("keyboardWindows"), QVariantMap{{"value", GetParam().key}});

    EXPECT_TRUE(isEmptyMap(answer));
    EXPECT_EQ(fake.calls().size(), callsBefore);
    EXPECT_TRUE(log.isEmpty());
    // A key that plays nothing must not be remembered as held down either.
    EXPECT_TRUE(notes().pressedKeys().isEmpty());
}

// The rows break different conditions for playing: "q" has a sound but the mode is off, "#" is not
// among the keys, and "w" leads to pad 5, which holds no sound.
INSTANTIATE_TEST_SUITE_P(
    Keys, SilentKeyTest,
    testing::Values(SilentKey{"fingerDrummingOff", false, "q"}, SilentKey{"keyNotInTheGrid", true, "#"},
                    SilentKey{"padWithoutSound", true, "w"}, SilentKey{"emptyText", true, ""}),
    [](const testing::TestParamInfo<SilentKey>& info) { return std::string(info.param.label); });

// A layout that is missing counts as 0 and still reaches the model, whereas one of the wrong type
// is refused, as RefusedCallTest shows.
TEST_F(HostChannelTest, KeyboardLayoutChangesReachTheDrumKitModelWithAbsentAsZero)
{
    EXPECT_TRUE(
        isEmptyMap(host.invoke(QStringLiteral("keyboardChangedWindows"), QVariantMap{{"keyboard", 1031}})));
    EXPECT_TRUE(isEmptyMap(host.invoke(QStringLiteral("keyboardChangedWindows"), QVariantMap{})));
    EXPECT_EQ(log, (QStringList{"DrumKitModel.keyboardChangedWindows(1031)",
                                "DrumKitModel.keyboardChangedWindows(0)"}));
}

TEST_F(HostChannelTest, AMenuCommandRunsWithTheSessionModels)
{
    // These models are locals handed over by address, so they have to outlive the command, which
    // the wait below ensures when it succeeds.
    RecordingPlayAlongModel playAlong{log};
    RecordingPlaybackModel playback{log};
    setSongModels(*interop, &playAlong, nullptr, &playback);

    const auto answer = host.invoke(QStringLiteral("menuInvoked"),
                                    QVariantMap{{"args", "toggle metronome"}, {"value", "on"}});
    EXPECT_TRUE(isEmptyMap(answer));
    // The answer alone does not prove that the command has run, so the test waits for its log
    // entry before comparing.
    ASSERT_TRUE(waitFor([this]() { return !log.isEmpty(); }));
    EXPECT_EQ(log,
              QStringList{"MenuHandler.handleClick('toggle metronome', playAlong, playback, volume, none)"});
}

// A call the bridge must turn down, with the kind of answer expected: notImplemented for a method
// it does not know, error for a known method whose argument has the wrong type.
struct RefusedCall
{
    const char* label;
    QString method;
    QVariant arguments;
    Kind kind;
};

class RefusedCallTest : public HostChannelTest, public testing::WithParamInterface<RefusedCall>
{
};

TEST_P(RefusedCallTest, IsAnsweredWithoutAction)
{
    // With the mode on, the numeric key is turned down for its type and not merely because finger
    // drumming is off.
    drumKit().fingerDrumming = true;
    const auto answer = host.invoke(GetParam().method, GetParam().arguments);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->kind, GetParam().kind);
    // Work that a refused call had wrongly queued would only show up later, so let it run before
    // checking that nothing happened.
    settle();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(fake.calls().size(), callsBefore);
}

// Values are not converted to fit: the number 5 is not taken as the key "5", and the text "de" is
// not read as layout 0.
INSTANTIATE_TEST_SUITE_P(
    Calls, RefusedCallTest,
    testing::Values(RefusedCall{"unknownMethod", "requestAndroidPermissions", QVariant(),
                                Kind::notImplemented},
                    RefusedCall{"commandNotText", "menuInvoked", QVariantMap{{"args", 200}}, Kind::error},
                    RefusedCall{"keyNotText", "keyboardWindows", QVariantMap{{"value", 5}}, Kind::error},
                    RefusedCall{"layoutNotInteger", "keyboardChangedWindows", QVariantMap{{"keyboard", "de"}},
                                Kind::error}),
    [](const testing::TestParamInfo<RefusedCall>& info) { return std::string(info.param.label); });

// App to host.

TEST_F(HostChannelTest, ModeAndPlaybackCallsGoOutAtOnceWhateverTheLibrary)
{
    // Has to come before start(), so that the bridge meets the failing InitializeLumoApi result of
    // -1. The six calls below must reach the host all the same.
    fake.reset(-1);
    KadenzoInterop& bridge = start();
    KadenzoInteropSender& sender = bridge.sender();
    sender.toggleFingerDrummingOnPlatform(true);
    sender.startPracticeMode();
    sender.startPerformanceMode();
    sender.stopPlayingSong();
    sender.pausedSong();
    sender.resumedSong();
    // The calls arrive through the event loop, so the test waits until all six are there and then
    // compares their order.
    ASSERT_TRUE(waitFor([this]() { return host.calls().size() == 6; }));

    EXPECT_EQ(host.methods(),
              (QStringList{"toggleFingerDrumming", "startPracticeMode", "startPerformanceMode",
                           "stopPlayingSong", "pausedSong", "resumedSong"}));
    EXPECT_EQ(host.calls().first().arguments, QVariant(QVariantMap{{"enabled", true}}));
}

TEST_F(HostChannelTest, TheTimeZoneIsTheHostsTextAndAnythingElseFails)
{
    host.answer(QStringLiteral("getTimeZone"),
                [](glintel::MethodResult& r) { r.success(QStringLiteral("Europe/Berlin")); });
    auto zone = interop->sender().getTimeZone();
    ASSERT_TRUE(waitFor([&]() { return zone.isFinished(); }));
    EXPECT_EQ(zone.result(), QStringLiteral("Europe/Berlin"));

    // Replaces the earlier answer for the same method. This one succeeds without a value, which
    // the sender must treat as a failure and not as an empty zone.
    host.answer(QStringLiteral("getTimeZone"), [](glintel::MethodResult& r) { r.success(); });
    auto missing = interop->sender().getTimeZone();
    ASSERT_TRUE(waitFor([&]() { return missing.isFinished(); }));
    // The future finishes in both cases; the failure only surfaces when result() rethrows it.
    EXPECT_THROW(missing.result(), HostCallError);
}

TEST_F(HostChannelTest, ACallWhoseMessageIsDroppedFailsWithNoReply)
{
    // As at shutdown, when the application discards the messages still
    // queued: the call's reply handler goes without ever being answered.
    // Dropping the call's delivery makes the host end answer that nobody
    // took it; dropping that answer too leaves the call unanswered.
    auto zone = interop->sender().getTimeZone();
    // A null receiver means the queued calls of every object. No event loop may run between the
    // call and these two removals, or the host's answer could get through.
    QCoreApplication::removePostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::removePostedEvents(nullptr, QEvent::MetaCall);
    ASSERT_TRUE(waitFor([&]() { return zone.isFinished(); }));
    // Stays empty if nothing is thrown, so the comparison at the end also fails when the call
    // wrongly succeeds.
    QString code;
    try
    {
        zone.result();
    }
    catch (const HostCallError& error)
    {
        code = error.code();
    }
    EXPECT_EQ(code, QStringLiteral("no-reply"));
}

TEST_F(HostChannelTest, AGuestDownloadSendsAnEmptyHeaderAndGetsTheBody)
{
    // The explicit size of 5 keeps the trailing zero byte, which a plain C string would lose. The
    // body check thus shows that binary data is not cut at a NUL.
    host.answer(QStringLiteral("downloadBinaryFileOnPlatform"),
                [](glintel::MethodResult& r) { r.success(QByteArray("MThd\x00", 5)); });
    auto body =
        interop->sender().downloadBinaryFileOnPlatform(QStringLiteral("https://api.example/song.mid"), {});
    ASSERT_TRUE(waitFor([&]() { return body.isFinished(); }));
    EXPECT_EQ(body.result(), QByteArray("MThd\x00", 5));
    // Without a token the "headers" entry is still sent, as an empty text, and is not left out of
    // the map.
    EXPECT_EQ(host.calls().last().arguments,
              QVariant(QVariantMap{{"url", "https://api.example/song.mid"}, {"headers", ""}}));
}

// The host's own error code must come through unchanged, so that callers can tell a failed
// download from a call without a reply.
TEST_F(HostChannelTest, AHostErrorFailsTheCallersResult)
{
    host.answer(QStringLiteral("downloadBinaryFileOnPlatform"), [](glintel::MethodResult& r)
                { r.error(QStringLiteral("download-failed"), QStringLiteral("404")); });
    auto body =
        interop->sender().downloadBinaryFileOnPlatform(QStringLiteral("https://api.example/a"), "token");
    ASSERT_TRUE(waitFor([&]() { return body.isFinished(); }));
    try
    {
        body.result();
        // Without this line, a download that wrongly succeeded would skip the catch block and the
        // test would pass.
        ADD_FAILURE() << "the download did not fail";
    }
    catch (const HostCallError& error)
    {
        EXPECT_EQ(error.code(), QStringLiteral("download-failed"));
    }
}

} // namespace
} // namespace kadenzo::test

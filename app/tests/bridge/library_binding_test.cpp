// Opening the native library, the call queue and the failures of binding.
#include "bridge_fixture.h"

#include <QFuture>

namespace kadenzo::test
{
namespace
{

using Names = std::vector<std::string>;
using State = KadenzoInteropSender::State;

class LibraryBindingTest : public BridgeFixture
{
};

// Nothing but the two binding calls may reach the library until it posts setupComplete; the rest
// waits in a queue that is emptied once, in order.
TEST_F(LibraryBindingTest, OperationsBeforeSetupCompleteArriveAfterItOnceEachInCallOrder)
{
    environment.didConnectToDevices = []() { return true; };
    environment.selectedLibrarySounds = []()
    { return QtFuture::makeReadyFuture(QStringLiteral("[\"samples\"]")); };
    KadenzoInterop& bridge = start();
    settle(); // the sample list arrives

    // The sample list has arrived by now, yet loadInstruments is missing here: it waits in the
    // queue like the calls made by the test.
    ASSERT_EQ(fake.callNames(), (Names{"InitializeLumoApi", "SetLumoApiMessagePort"}));
    const FakeValue port = fake.calls()[1].values.at(0);
    EXPECT_GT(port.integer, 0);

    QString kit = QStringLiteral("kit-1");
    bridge.sender().setupDrumKit(kit);
    // Changing the variable after the call shows that the queue holds the value passed, not a
    // reference to the caller's string.
    kit = QStringLiteral("changed after the call");
    bridge.sender().playNote(38);
    EXPECT_EQ(fake.calls().size(), 2u);
    EXPECT_EQ(bridge.sender().state(), State::waiting);

    post({QStringLiteral("setupComplete")});
    // The sensor request leads because devices were connected before. The sample list follows, as
    // it was queued ahead of the test's two calls. Names are read from index 2, past the binding
    // calls, so loadInstruments is call 3 below.
    ASSERT_EQ(fake.callNames(2), (Names{"requestSensors", "loadInstruments", "setupDrumKit", "playNote"}));
    EXPECT_EQ(fake.calls()[3].values, (std::vector<FakeValue>{textValue("[\"samples\"]")}));
    EXPECT_EQ(fake.calls()[4].values, (std::vector<FakeValue>{textValue("kit-1")}));
    EXPECT_EQ(fake.calls()[5].values, (std::vector<FakeValue>{integerValue(38)}));

    // A repeated setupComplete finds nothing to send again, neither the queued calls nor the
    // sensor request: the total stays at 6.
    post({QStringLiteral("setupComplete")});
    EXPECT_EQ(fake.calls().size(), 6u);

    bridge.sender().playNote(40); // straight through now
    EXPECT_EQ(fake.callNames(6), (Names{"playNote"}));
}

TEST_F(LibraryBindingTest, WithoutConnectedDevicesBeforeTheSensorsAreNotRequested)
{
    environment.didConnectToDevices = []() { return false; };
    environment.selectedLibrarySounds = []() { return QtFuture::makeReadyFuture(QStringLiteral("[]")); };
    start();
    settle();
    post({QStringLiteral("setupComplete")});
    // An empty sample list is still sent; only the sensor request depends on the earlier
    // connection.
    EXPECT_EQ(fake.callNames(2), (Names{"loadInstruments"}));
}

TEST_F(LibraryBindingTest, ASetupCompleteBeforeTheSampleListSendsItStraightThrough)
{
    // The test holds the promise, so the sample list stays outstanding until addResult() and
    // finish() below, after the setup.
    QPromise<QString> sounds;
    environment.selectedLibrarySounds = [&sounds]()
    {
        sounds.start();
        return sounds.future();
    };
    startReady();
    sounds.addResult(QStringLiteral("[1]"));
    sounds.finish();
    // Waited for, as the finished future need not reach the sender within finish() itself. The
    // third call is the list, sent without another setupComplete.
    ASSERT_TRUE(waitFor([this]() { return fake.calls().size() == 3; }));
    EXPECT_EQ(fake.calls()[2].name, "loadInstruments");
}

TEST_F(LibraryBindingTest, RefusedMessagingDropsOperationsWithoutRegisteringAPort)
{
    // Makes the fake refuse initialization, which the single warning below reports.
    fake.reset(-1);
    KadenzoInterop& bridge = start();
    bridge.sender().playNote(38);
    bridge.sender().loadInstruments(QStringLiteral("[]"));

    EXPECT_EQ(fake.callNames(), (Names{"InitializeLumoApi"}));
    EXPECT_EQ(bridge.sender().state(), State::unavailable);
    // Zero pending tells dropping from queueing: operations kept for a setupComplete that cannot
    // come would pile up.
    EXPECT_EQ(bridge.sender().pendingCallCount(), 0);
    // No port was registered, so the fake has nowhere to post and says so.
    EXPECT_FALSE(fake.post({QStringLiteral("setupComplete")}));
    EXPECT_EQ(logs.warnings().size(), 1);
    EXPECT_TRUE(logs.warnings().value(0).contains(QStringLiteral("Failed to initialize Lumo API")));
    EXPECT_FALSE(logs.lines().contains(QStringLiteral("Start native messaging")));
}

// One way in which a library cannot be bound: the path to open and the text its warning must
// contain.
struct UnusableLibrary
{
    // Becomes the last part of the test's name, so it must be unique and made of characters
    // GoogleTest accepts there.
    const char* label;
    QString path;
    QString logged; // part of the one log line
};

class UnusableLibraryTest : public BridgeFixture, public testing::WithParamInterface<UnusableLibrary>
{
};

TEST_P(UnusableLibraryTest, TheAppRunsLogsOnceCallsNothingAndStillServesTheHost)
{
    // The library that lacks one export is opened here as well, so that the test can read its
    // record: a failed binding must not have called any of the exports it does have.
    FakeLibrary partial{QString::fromUtf8(KADENZO_BRIDGE_FAKE_WITHOUT_START_FOTA_PATH)};
    partial.reset();
    KadenzoInterop& bridge = start(GetParam().path);
    bridge.sender().playNote(38);
    bridge.sender().requestSensors();

    EXPECT_EQ(bridge.sender().state(), State::unavailable);
    EXPECT_EQ(bridge.sender().pendingCallCount(), 0);
    EXPECT_TRUE(fake.calls().empty());
    EXPECT_TRUE(partial.calls().empty());
    // One warning in all, though two operations were dropped after the failure.
    ASSERT_EQ(logs.warnings().size(), 1);
    EXPECT_TRUE(logs.warnings().first().contains(GetParam().logged)) << logs.warnings().first().toStdString();

    // The channel to the host does not depend on the library: a menu command still reaches its
    // handler and is answered with success.
    const auto answer = host.invoke(QStringLiteral("menuInvoked"), QVariantMap{{"args", "pause play"}});
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->kind, HostEnd::Answer::Kind::success);
    EXPECT_EQ(log, QStringList{"MenuHandler.handleClick('pause play', none, none, volume, none)"});
}

// The cases fail at different points: no file at the path, a path refused for being relative, and
// a library that opens but lacks an export.
INSTANTIATE_TEST_SUITE_P(
    Libraries, UnusableLibraryTest,
    testing::Values(
        UnusableLibrary{
            "missing", QStringLiteral("/nonexistent/libkadenzo_library.so"),
            QStringLiteral("Unable to load the native library /nonexistent/libkadenzo_library.so")},
        UnusableLibrary{"relative", QStringLiteral("libkadenzo_bridge_fake.so"),
                        QStringLiteral("not an absolute path")},
        UnusableLibrary{"exportMissing", QString::fromUtf8(KADENZO_BRIDGE_FAKE_WITHOUT_START_FOTA_PATH),
                        QStringLiteral("lacks the export startFota")}),
    [](const testing::TestParamInfo<UnusableLibrary>& info) { return std::string(info.param.label); });

TEST_F(LibraryBindingTest, EveryFocusChangeIsReportedToTheHost)
{
    KadenzoInterop& bridge = start();
    bridge.focusChanged(true);
    bridge.focusChanged(false);
    // The same value a second time must be reported too; merging repeats would leave two calls and
    // fail the wait below.
    bridge.focusChanged(false);
    ASSERT_TRUE(waitFor([this]() { return host.calls().size() == 3; }));

    QVector<bool> reported;
    for (const HostEnd::Call& call : host.calls())
    {
        EXPECT_EQ(call.method, QStringLiteral("windowsInputFieldFocusChanged"));
        reported.append(call.arguments.toMap().value(QStringLiteral("enabled")).toBool());
    }
    EXPECT_EQ(reported, (QVector<bool>{true, false, false}));
}

} // namespace
} // namespace kadenzo::test

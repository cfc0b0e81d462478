// An output that plays into none of its connections after every reopen is
// reported as no output at all, so the user is told, until it plays again.
// The offline device stands for a JACK output whose connections were never
// taken up while its type is set unconnected; the watch's waits are cut to
// milliseconds.
#include "songs/controller_rig.h"
#include "support/wait_until.h"

#include <string>

using namespace kadenzo;
using namespace kadenzo::test;

namespace
{
class SilentOutput : public ControllerTest
{
protected:
    struct WatchState
    {
        bool silent = false;
        bool watching = false;
    };

    void SetUp() override
    {
        ControllerTest::SetUp();
        ASSERT_TRUE(hasAudio());
        ASSERT_NE(offlineDeviceType(*controller().getDeviceManager()), nullptr);
        run([](UserActionHandler& c) { c.getOutputWatch()->setLookPeriod(1); });
    }

    void TearDown() override
    {
        // A device that plays again, and nothing left to watch.
        type().setConnected(true);
        run([](UserActionHandler& c) { c.applicationMoveToForeground(); });
        run(reopenThroughTheManager);
        flush();
        EXPECT_TRUE(waitUntil(
            []
            {
                const auto state = watchState();
                return !state.silent && !state.watching;
            }));
        run([](UserActionHandler& c) { c.getOutputWatch()->setLookPeriod(OutputWatch::lookPeriodMs); });
    }

    static OfflineAudioIODeviceType& type() { return *offlineDeviceType(*controller().getDeviceManager()); }

    static WatchState watchState()
    {
        WatchState state;
        run(
            [&state](UserActionHandler& c) {
                state = {c.getOutputWatch()->isSilent(), c.getOutputWatch()->isWatching()};
            });
        return state;
    }

    // Returns once whatever the message thread had queued has run.
    static void flush()
    {
        run([](UserActionHandler&) {});
    }

    static void reopenThroughTheManager(UserActionHandler& c)
    {
        c.getDeviceManager()->closeAudioDevice();
        c.getDeviceManager()->restartLastAudioDevice();
    }

    // The report that the app's banner follows: the last of "no output" and
    // "these devices".
    static std::string lastOutputReport()
    {
        std::string last;
        for (const auto& event : EventRecorder::instance().events())
            if (event.name == "audioOutputUnavailable" || event.name == "sendAudioOutputDevices")
                last = event.name;
        return last;
    }

    // Opens the device unconnected, as the return from the background does,
    // and waits for the watch to give up on it.
    void openSilently()
    {
        EventRecorder::instance().clear();
        type().setConnected(false);
        run([](UserActionHandler& c) { c.applicationMoveToBackground(); });
        ASSERT_FALSE(hasAudio());
        const int opens = type().opens();
        run([](UserActionHandler& c) { c.applicationMoveToForeground(); });
        ASSERT_TRUE(EventRecorder::instance().waitForName("audioOutputUnavailable"));
        flush();
        EXPECT_EQ(type().opens() - opens, 1 + OutputWatch::maximumReopens);
    }
};
} // namespace

TEST_F(SilentOutput, GivingUpSaysNoOutputOnceAndAnswersSoWhenAsked)
{
    openSilently();
    const auto state = watchState();
    EXPECT_TRUE(state.silent);
    EXPECT_FALSE(state.watching);
    EXPECT_EQ(named("audioOutputUnavailable").size(), 1u);
    EXPECT_EQ(lastOutputReport(), "audioOutputUnavailable");

    EventRecorder::instance().clear();
    run([](UserActionHandler& c) { c.requestAudioSettings(); });
    EXPECT_EQ(named("audioOutputUnavailable").size(), 1u);
    EXPECT_TRUE(named("sendAudioOutputDevices").empty());
    EXPECT_TRUE(named("sendBufferSizes").empty());
}

TEST_F(SilentOutput, AnOpenAfterGivingUpIsWatchedAfreshAndReportedOnceItPlays)
{
    const struct Case
    {
        const char* name;
        bool connected;
        void (*open)(UserActionHandler&);
        // Opens of the device that follow, the watch's reopens included.
        int opens;
    } cases[] = {
        {"the manager reopens it and it plays", true, reopenThroughTheManager, 1},
        {"the return from the background opens it and it plays", true,
         [](UserActionHandler& c)
         {
             c.applicationMoveToBackground();
             c.applicationMoveToForeground();
         },
         1},
        {"the manager reopens it and it still plays into nothing", false, reopenThroughTheManager,
         1 + OutputWatch::maximumReopens},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        openSilently();
        EventRecorder::instance().clear();
        type().setConnected(row.connected);
        const int opens = type().opens();
        run(row.open);
        if (row.connected)
        {
            ASSERT_TRUE(EventRecorder::instance().waitForName("sendAudioOutputDevices"));
        }
        ASSERT_TRUE(waitUntil([&] { return type().opens() - opens >= row.opens && !watchState().watching; }));
        flush();

        EXPECT_EQ(type().opens() - opens, row.opens);
        EXPECT_EQ(watchState().silent, !row.connected);
        if (row.connected)
        {
            EXPECT_FALSE(named("sendAudioOutputDevices").empty());
            EXPECT_FALSE(named("sendBufferSizes").empty());
            EXPECT_TRUE(named("audioOutputUnavailable").empty());
        }
        else
        {
            // The banner stays: nothing says there is an output again.
            EXPECT_TRUE(named("sendAudioOutputDevices").empty());
            EXPECT_EQ(lastOutputReport(), "audioOutputUnavailable");
        }
    }
}

TEST_F(SilentOutput, AnOutputPlayingIntoOnlySomeOfItsConnectionsIsReopenedAndNotCalledSilent)
{
    EventRecorder::instance().clear();
    type().setConnected(false);
    run([](UserActionHandler& c) { c.applicationMoveToBackground(); });
    ASSERT_FALSE(hasAudio());
    // The server applied one connection in time and not the other, every time.
    type().setHalfConnected();
    const int opens = type().opens();
    run([](UserActionHandler& c) { c.applicationMoveToForeground(); });
    ASSERT_TRUE(waitUntil(
        [&] { return type().opens() - opens >= 1 + OutputWatch::maximumReopens && !watchState().watching; }));
    flush();

    EXPECT_EQ(type().opens() - opens, 1 + OutputWatch::maximumReopens);
    EXPECT_FALSE(watchState().silent);
    EXPECT_TRUE(named("audioOutputUnavailable").empty());
    EXPECT_EQ(lastOutputReport(), "sendAudioOutputDevices");
}

// The transport and the song clock against the fake library and the host.
#include "loop_counting_model.h"
#include "play_along_fixture.h"

#include "models/state/duration_model.h"
#include "models/state/playback_model.h"
#include "services/storage/preferences.h"

#include <QTemporaryDir>

namespace kadenzo::test
{
namespace
{

class TransportTest : public PlayAlongFixture
{
protected:
    // Calls that start a case go through here rather than `startSession`, as the two clock and
    // playback models need the sender of the running session. Starting again replaces both, which
    // lets a test loop over its cases.
    void startTransport(PlayAlongMode mode)
    {
        startSession(mode);
        duration = std::make_unique<DurationModel>(mode, &interop->sender(), &clock);
        playback = std::make_unique<PlaybackModel>(mode, &preferences, &interop->sender(), &clock);
        QObject::connect(playback.get(), &StateModel::changed, [this]() { ++playbackNotifications; });
    }

    // The values are position, song length, loop start and loop length, in seconds; a loop length
    // of 0 stands for no loop. Only `clockModel` is fed: `playback` is passed along to it, and
    // tests that need its own reaction call its `timeUpdated` themselves.
    void report(DurationModel& clockModel, PlayAlongModel* session, std::vector<double> values)
    {
        clockModel.timeUpdated(QVector<double>(values.begin(), values.end()), nullptr, session,
                               playback.get(), nullptr, nullptr);
    }

    // The order of these members matters. The preferences need the folder's path when they are
    // built, and the playback model holds a pointer to them, so it is declared later and destroyed
    // earlier.
    QTemporaryDir folder;
    Preferences preferences{folder.filePath(QStringLiteral("preferences.ini"))};
    std::unique_ptr<DurationModel> duration;
    std::unique_ptr<PlaybackModel> playback;
    int playbackNotifications = 0;
};

TEST_F(TransportTest, NewTransportIsPlayingUntilTheFirstPlay)
{
    startTransport(PlayAlongMode::performance);
    EXPECT_EQ(playback->state(), PlaybackType::playing);
    playback->loopPressed();
    // Play begins a count-in, and the library hears nothing until `startPlaying`. The section
    // panel must be closed by then, although the loop button was pressed just before.
    playback->playPressed(model.get(), 0.0);
    EXPECT_EQ(playback->state(), PlaybackType::countdown);
    EXPECT_FALSE(playback->isSectionPanelOpen());
    EXPECT_TRUE(nativeCalls("playSong").empty());
    EXPECT_EQ(hostMethods(), QStringList{"resumedSong"});
    playback->startPlaying();
    EXPECT_EQ(nativeCalls("playSong").size(), 1u);
}

TEST_F(TransportTest, PauseSnapsToTheBarStart)
{
    struct Case
    {
        double paused;
        double expected;
    };
    // At 120 bpm in 4/4 the bars start at 0, 2 and 4 s. 3.995 is close enough to the next bar to
    // count as 4, whereas 3.98 goes back to 2. A position before the song is held at 0.
    for (const Case& c : {Case{3.995, 4.0}, Case{3.98, 2.0}, Case{-0.5, 0.0}})
    {
        startTransport(PlayAlongMode::performance);
        postSong({{0, 0.0, 0.1, 38, 90}}, {{0.0, 4, 4}}, {{0.0, 120.0}});
        model->createBarTimestamps(5.0);
        report(*duration, model.get(), {c.paused, 200.0, 0.0, 0.0});
        duration->pausePressed(model.get());
        EXPECT_DOUBLE_EQ(duration->position(), c.expected) << c.paused;
        // The range runs from the bar start to the point of the pause, which is the stretch that
        // will be played over again.
        EXPECT_EQ(model->replayRange(), (QList<double>{c.expected, c.paused}));
        EXPECT_TRUE(duration->isSeeking());
        EXPECT_EQ(nativeCalls("setSongPosition").back().values,
                  std::vector<FakeValue>{realValue(c.expected)});
    }
}

TEST_F(TransportTest, LoopWrapsFromTheLibrarysReports)
{
    PlayAlongFixture::startSession(PlayAlongMode::practice);
    // This session and clock have no sender, so the test drives them by reports alone and counts
    // the wraps in `loops`.
    LoopCountingModel session(false, nullptr, Chapter{}, Course{}, Difficulty{}, false,
                              PlayAlongMode::practice, nullptr, &clock);
    DurationModel clockModel(PlayAlongMode::practice, nullptr, &clock);
    // The first report with a section never wraps, even after a jump back.
    clockModel.timeUpdated({50.0, 200.0, 0.0, 0.0}, nullptr, &session, nullptr, nullptr, nullptr);
    clockModel.timeUpdated({31.0, 200.0, 30.0, 8.0}, nullptr, &session, nullptr, nullptr, nullptr);
    EXPECT_EQ(session.loops, 0);
    clockModel.timeUpdated({37.9, 200.0, 30.0, 8.0}, nullptr, &session, nullptr, nullptr, nullptr);
    // A step back of 0.05 s inside the section is not a wrap; the fall from 37.85 to 30.05 is.
    clockModel.timeUpdated({37.85, 200.0, 30.0, 8.0}, nullptr, &session, nullptr, nullptr, nullptr);
    EXPECT_EQ(session.loops, 0);
    clockModel.timeUpdated({30.05, 200.0, 30.0, 8.0}, nullptr, &session, nullptr, nullptr, nullptr);
    EXPECT_EQ(session.loops, 1);
    // The new run starts at the reported position, not at the section's start of 30. The time text
    // counts from the section's start, so 0.05 s into it reads "00:00".
    EXPECT_DOUBLE_EQ(session.runStartTime(), 30.05);
    EXPECT_EQ(clockModel.currentTimeFormatted(), "00:00");
    EXPECT_EQ(clockModel.loopStart(), 30.0);
    // Without a section the loop is forgotten.
    clockModel.timeUpdated({10.0, 200.0, 0.0, 0.0}, nullptr, &session, nullptr, nullptr, nullptr);
    EXPECT_FALSE(clockModel.loopStart());
    EXPECT_EQ(session.loops, 1);
}

TEST_F(TransportTest, EndOfAPracticeSongGoesBackToTheStart)
{
    startTransport(PlayAlongMode::practice);
    playback->startPlaying();
    const int before = playbackNotifications;
    // Both models get the report of the end, the clock first. The clock returns to 0 and the
    // playback model pauses, without setting the finished flag as it does in a performance.
    report(*duration, model.get(), {200.0, 200.0, 0.0, 0.0});
    playback->timeUpdated({200.0, 200.0, 0.0, 0.0});
    EXPECT_EQ(duration->position(), 0.0);
    EXPECT_EQ(playback->state(), PlaybackType::paused);
    EXPECT_FALSE(playback->isFinished());
    EXPECT_EQ(nativeCalls("pauseSong").size(), 1u);
    // The position is already 0 in the model, but the seek waits on the test clock and reaches the
    // library within the next 50 ms.
    EXPECT_TRUE(nativeCalls("setSongPosition").empty());
    clock.advance(std::chrono::milliseconds(50));
    EXPECT_EQ(nativeCalls("setSongPosition").size(), 1u);
    EXPECT_EQ(playbackNotifications, before + 1);
    EXPECT_FALSE(hostMethods().contains("pausedSong"));
}

TEST_F(TransportTest, EndOfAPerformanceSetsTheFinishedFlagOnce)
{
    startTransport(PlayAlongMode::performance);
    playback->timeUpdated({199.0, 200.0, 0.0, 0.0});
    EXPECT_FALSE(playback->isFinished());
    const int before = playbackNotifications;
    // The report may overshoot the length, so reaching or passing it has to count as the end. The
    // host is not told of a pause, since nobody pressed one.
    playback->timeUpdated({200.1, 200.0, 0.0, 0.0});
    EXPECT_TRUE(playback->isFinished());
    EXPECT_EQ(playbackNotifications, before + 1);
    EXPECT_FALSE(hostMethods().contains("pausedSong"));
}

TEST_F(TransportTest, TimeTexts)
{
    startTransport(PlayAlongMode::practice);
    // With a loop both texts refer to it: 33 is 3 s after its start at 30 and 5 s before its end
    // at 38.
    report(*duration, model.get(), {33.0, 200.0, 30.0, 8.0});
    EXPECT_EQ(duration->currentTimeFormatted(), "00:03");
    EXPECT_EQ(duration->timeRemainingFormatted(), "-00:05");
    report(*duration, model.get(), {65.5, 200.0, 0.0, 0.0});
    EXPECT_EQ(duration->currentTimeFormatted(), "01:05");
    // 200 - 65.5 leaves 134.5 s; the half second is cut off, not rounded, hence 2:14.
    EXPECT_EQ(duration->timeRemainingFormatted(), "-02:14");
    // Negative zero must not bring a minus sign into the text.
    EXPECT_EQ(DurationModel::formatTime(-0.0), "00:00");
}

TEST_F(TransportTest, CountdownProgress)
{
    startTransport(PlayAlongMode::performance);
    EXPECT_EQ(duration->getCurrentCountdownProgress(120.0, 120.0), 0.0); // no duration yet
    report(*duration, model.get(), {0.0, 200.0, 0.0, 0.0});
    duration->updateCountdown(1, 4, 4);
    // The progress is a share of the song's length and negative before its start: 0.0075 of 200 s
    // is 1.5 s, or three beats at 120 bpm. The next case gives 2.25 s.
    EXPECT_DOUBLE_EQ(duration->getCurrentCountdownProgress(120.0, 120.0), -0.0075);
    duration->updateCountdown(1, 4, 8);
    EXPECT_DOUBLE_EQ(duration->getCurrentCountdownProgress(120.0, 120.0), -0.01125);
}

TEST_F(TransportTest, SidebarIsStoredUnlessLocked)
{
    startTransport(PlayAlongMode::performance);
    playback->setSidebarLocked(true);
    // While locked, a toggle changes neither the state nor the stored value; after unlocking, the
    // same call changes both.
    playback->toggleSidebar();
    EXPECT_FALSE(playback->isSidebarHidden());
    EXPECT_FALSE(preferences.getBool("sidebar-hidden"));
    playback->setSidebarLocked(false);
    playback->toggleSidebar();
    EXPECT_TRUE(playback->isSidebarHidden());
    EXPECT_EQ(preferences.getBool("sidebar-hidden"), true);
    // A second model on the same preferences shows that the value is read back when a model is
    // built.
    PlaybackModel reopened(PlayAlongMode::performance, &preferences);
    EXPECT_TRUE(reopened.isSidebarHidden());
}

// Bars start every 2 s here, so the loop start of 30.5 lies inside a bar. Toggling first seeks
// there from 35, and the pause then snaps that new position down to the bar at 30. In the reverse
// order the snap would work from 35 and the last seek would be different.
TEST_F(TransportTest, ToggleInTheTutorialSeeksToTheLoopStartThenSnaps)
{
    startTransport(PlayAlongMode::tutorial);
    postSong({{0, 0.0, 0.1, 38, 90}}, {{0.0, 4, 4}}, {{0.0, 120.0}});
    model->createBarTimestamps(60.0);
    report(*duration, model.get(), {35.0, 60.0, 30.5, 8.0});
    playback->startPlaying();
    playback->togglePressed(duration.get(), model.get());
    const auto seeks = nativeCalls("setSongPosition");
    ASSERT_EQ(seeks.size(), 2u);
    EXPECT_EQ(seeks[0].values, std::vector<FakeValue>{realValue(30.5)});
    EXPECT_EQ(seeks[1].values, std::vector<FakeValue>{realValue(30.0)});
    EXPECT_TRUE(model->userPause());
    EXPECT_TRUE(model->wasRunning());
    EXPECT_EQ(playback->state(), PlaybackType::paused);
}

TEST_F(TransportTest, ResumingAPerformanceClosesOnlyItsOwnDialog)
{
    startTransport(PlayAlongMode::performance);
    playback->pausePressed();
    playback->togglePressed(duration.get(), model.get()); // a foreign route on top: nothing to close
    EXPECT_EQ(playback->state(), PlaybackType::countdown);

    int closed = 0;
    playback->pausePressed();
    // The closer is good for one resume. The first toggle calls it and the count goes to 1; the
    // next pause and toggle set no new closer, and the count stays there.
    playback->setDialogCloser([&closed]() { ++closed; });
    playback->togglePressed(duration.get(), model.get());
    EXPECT_EQ(closed, 1);
    playback->pausePressed();
    playback->togglePressed(duration.get(), model.get());
    EXPECT_EQ(closed, 1);

    // Passing the end marks the performance as finished. A toggle then leaves the state as it is
    // and does not call the closer, even though one has just been set.
    playback->timeUpdated({201.0, 200.0, 0.0, 0.0});
    playback->setDialogCloser([&closed]() { ++closed; });
    playback->togglePressed(duration.get(), model.get());
    EXPECT_EQ(playback->state(), PlaybackType::paused); // finished: nothing happens
    EXPECT_EQ(closed, 1);
}

TEST_F(TransportTest, ResetKeepsTheLoopHitsAndClearsTheSection)
{
    startTransport(PlayAlongMode::performance);
    postSong({{0, 1.0, 0.1, 38, 90}}, {{0.0, 4, 4}}, {{0.0, 120.0}});
    // The hit at 1.02 s belongs to the note at 1.0 s and puts something into the hit lists,
    // without which the checks after the reset would prove nothing.
    model->checkIfNoteHit(Note{"kit", 38, 100.0, 1.02}, nullptr, false, false, 1.02, 1.0, false);
    playback->startPlaying();
    // Playback and session are reset separately: this call pauses the library, and the session's
    // own `reset` clears the session hits and the section but leaves the loop hits.
    playback->reset();
    EXPECT_EQ(playback->state(), PlaybackType::paused);
    EXPECT_EQ(nativeCalls("pauseSong").size(), 1u);
    model->reset();
    EXPECT_EQ(model->loopHits().size(), 1);
    EXPECT_TRUE(model->sessionHits().isEmpty());
    EXPECT_EQ(nativeCalls("setSongSection").back().values,
              (std::vector<FakeValue>{realValue(0.0), realValue(0.0)}));
}

} // namespace
} // namespace kadenzo::test

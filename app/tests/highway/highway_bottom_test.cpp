/*
 * Checks the bar under the highway in two parts: the static functions that turn notes into pads,
 * and the live bar as it reacts to the song position, the number of connected devices and pauses.
 * The bar tests load a session, show it, start playback, and then change a model or click a dialog
 * button. They read the result from the playback state, the calls sent since loading and the root
 * navigator's route count: three with a dialog up, two with the session screen on top, one once
 * that has closed. Time and achievement tracking move only when a test advances or completes them.
 */
#include "bottom_bar_fixture.h"

#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/pause_dialog.h"
#include "widgets/dialogs/sensor_disconnected_dialog.h"
#include "widgets/drum_kit/drum_kit_widget.h"
#include "widgets/play_along/settings/playback_controls.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

using Pad = ColoredDrumKitItemType;

// The table is a list of pairs and not a map by pad, because two notes may share one: 51 and 53
// are both the ride. The notes in the second loop lie outside the table, many of them right beside
// an entry, such as 35 and 37 around the kick's 36.
TEST(HighwayBottomPads, EveryNoteOfTheTableHasItsPadAndNoOtherDoes)
{
    const std::vector<std::pair<int, Pad>> table = {
        {36, Pad::kick},       {38, Pad::snare},      {41, Pad::lowFloorTom}, {42, Pad::closedHiHat},
        {43, Pad::hiFloorTom}, {44, Pad::hiHatPedal}, {45, Pad::lowTom},      {46, Pad::openHiHat},
        {49, Pad::crash1},     {50, Pad::hiTom},      {51, Pad::ride},        {53, Pad::ride},
        {52, Pad::china},      {57, Pad::crash2},
    };
    for (const auto& [note, pad] : table)
    {
        EXPECT_EQ(HighwayBottomWidget::padKind(note), pad) << note;
    }
    for (int note : {0, 29, 35, 37, 39, 40, 47, 48, 54, 55, 56, 58, 146})
    {
        EXPECT_FALSE(HighwayBottomWidget::padKind(note).has_value()) << note;
    }
}

// The next instant is the time of the first event at or after the position that has a pad, and the
// events at that time which have pads are returned in list order. From 1.2 that is 1.5, where the
// two 38s give two snares and 37 gives nothing. From 1.6 the 29 at 2.0 is passed over, and the 46
// at 2.5 answers.
TEST(HighwayBottomPads, TheNextInstantLightsAllItsPads)
{
    auto midi = [](int index, double time, int note)
    {
        Midi event;
        event.index = index;
        event.timestamp = time;
        event.note = note;
        event.velocity = 100;
        return event;
    };
    // In time order, as the session keeps them: a section marker before
    // the first notes, two notes at one instant, a repeated note, a note
    // without a pad, a marker in front of the last note.
    const QList<Midi> events = {midi(0, 0.5, 1),  midi(1, 1.0, 36), midi(2, 1.0, 42), midi(3, 1.5, 38),
                                midi(4, 1.5, 38), midi(5, 1.5, 37), midi(6, 2.0, 29), midi(7, 2.5, 46)};
    struct Case
    {
        double position;
        std::vector<Pad> pads;
    };
    const Case cases[] = {
        {0.0, {Pad::kick, Pad::closedHiHat}}, // the marker at 0.5 is not a note
        {1.0, {Pad::kick, Pad::closedHiHat}}, // at the position counts
        {1.2, {Pad::snare, Pad::snare}},      // repeats kept, 37 has no pad
        {1.6, {Pad::openHiHat}},              // 29 never counts as the next note
        {2.6, {}},                            // after the last note
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(HighwayBottomWidget::padsToLight(events, c.position), c.pads) << c.position;
    }
    // A session without notes gives an empty list as well.
    EXPECT_TRUE(HighwayBottomWidget::padsToLight({}, 0.0).empty());
}

class HighwayBottomTest : public BottomBarFixture
{
protected:
    // Null both when no dialog is open and when the open one is of another kind, so a null result
    // alone does not mean that the bar has no dialog.
    PauseDialog* pauseDialog() const { return qobject_cast<PauseDialog*>(bar->openDialog()); }
    // Recognises the fixture's own sensor dialog by its object name; the shared
    // SensorDisconnectedDialog is not found this way.
    QWidget* sensorDialog() const
    {
        QWidget* dialog = bar->openDialog();
        return dialog && dialog->objectName() == QLatin1String("fakeSensorDialog") ? dialog : nullptr;
    }
    // Clicks a button by its object name and settles, so the caller sees the state after the click
    // has been worked through. A failed assertion in here leaves only this helper, and the test
    // goes on.
    void press(QWidget* dialog, const char* button)
    {
        ASSERT_NE(dialog, nullptr);
        auto* target = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(target, nullptr) << button;
        target->click();
        settle();
    }
    // A pause dialog button, then its 100 ms.
    void pressPause(KadenzoButton* button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
        // The button's action waits for this delay on the manual clock, so without the step the
        // dialog would still be up.
        clock.advance(PauseDialog::kActionDelayMs);
        settle();
    }
    // Puts the song at a position and skips the count-in: playPressed() asks for playback, and
    // startPlaying() enters the playing state without waiting for the clicks.
    void startPlaying(double position = 4.0)
    {
        duration->updateProgress(position);
        playback->playPressed(model.get(), position);
        playback->startPlaying();
    }
};

// The first field of each update is the new position. At 1.5 the pair at 1.0 is past and the snare
// at 2.0 is next; at 2.5 nothing is left, so the pads go dark instead of keeping the last ones.
TEST_F(HighwayBottomTest, TutorialLightsThePadsOfTheNextNotesAsTheSongMoves)
{
    load(PlayAlongMode::tutorial, {{0, 1.0, 0.1, 36, 100}, {1, 1.0, 0.1, 42, 100}, {2, 2.0, 0.1, 38, 100}});
    show();
    EXPECT_EQ(bar->litPads(), (std::vector<Pad>{Pad::kick, Pad::closedHiHat}));
    duration->timeUpdated({1.5, 30.0, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(bar->litPads(), std::vector<Pad>{Pad::snare});
    duration->timeUpdated({2.5, 30.0, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(bar->litPads().empty());
}

TEST_F(HighwayBottomTest, OtherModesLightNothing)
{
    load(PlayAlongMode::practice, {{0, 1.0, 0.1, 36, 100}});
    show();
    EXPECT_TRUE(bar->litPads().empty());
    // The note at 1.0 is still ahead at 0.5, so it is the mode and not the position that keeps the
    // pads dark.
    duration->timeUpdated({0.5, 30.0, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(bar->litPads().empty());
}

// The bar compares each new device count with the one it remembers, and only a drop counts as a
// loss. The counts here run 2, 3, 2, 1, 3: the first drop opens the dialog and pauses, while the
// second finds the dialog already up and adds neither another dialog nor another pauseSong. The
// remembered count follows every change, also while the dialog is open.
TEST_F(HighwayBottomTest, ALostDeviceOpensOneDialogAndPausesOnce)
{
    load(PlayAlongMode::practice);
    devices(2);
    show();
    EXPECT_EQ(bar->rememberedDeviceCount(), 2);
    startPlaying();
    devices(3); // one more connects: nothing but the count
    EXPECT_EQ(sensorDialogs, 0);
    EXPECT_EQ(bar->rememberedDeviceCount(), 3);

    devices(2);
    EXPECT_EQ(sensorDialogs, 1);
    EXPECT_TRUE(bar->isDialogOpen());
    EXPECT_EQ(topOfRoot(), sensorDialog());
    EXPECT_EQ(playback->state(), PlaybackType::paused);
    EXPECT_EQ(callsSinceLoad("pauseSong"), 1u);
    EXPECT_EQ(bar->rememberedDeviceCount(), 2);

    devices(1); // a second loss while the dialog is up
    devices(3); // and all come back
    EXPECT_EQ(sensorDialogs, 1);
    EXPECT_EQ(callsSinceLoad("pauseSong"), 1u);
    EXPECT_EQ(bar->rememberedDeviceCount(), 3);
    EXPECT_EQ(root->routeCount(), 3);

    // Resuming leads into the count-in, not straight back to playing.
    press(sensorDialog(), "resume");
    EXPECT_FALSE(bar->isDialogOpen());
    EXPECT_EQ(root->routeCount(), 2);
    EXPECT_EQ(playback->state(), PlaybackType::countdown);
}

// The loss still pauses the song when the dialog cannot be made or cannot be shown. The bar must
// not then believe that a dialog is open, or it would ignore the next loss and hold back the pause
// dialog.
TEST_F(HighwayBottomTest, ALostDeviceWithoutADialogToShowLeavesNoneOpen)
{
    struct Case
    {
        const char* name;
        bool dialogMissing; // else there is no navigator to show it on
    };
    for (const Case c : {Case{"no dialog", true}, Case{"no navigator", false}})
    {
        SCOPED_TRACE(c.name);
        // Each pass builds its own widget tree. The pointer is cleared so that nothing deletes the
        // old root a second time.
        delete root;
        root = nullptr;
        sensorDialogs = 0;
        sensorDialogMissing = c.dialogMissing;
        load(PlayAlongMode::performance);
        devices(2);
        show();
        std::unique_ptr<HighwayBottomWidget> detached;
        if (!c.dialogMissing)
        {
            bar->setParent(nullptr);
            // Taken out of the root's tree, the bar has no parent to delete it, so this pointer
            // owns it until the end of the pass.
            detached.reset(bar);
            appContext().applicationKey = nullptr;
        }
        startPlaying();
        devices(1);
        EXPECT_EQ(sensorDialogs, 1);
        EXPECT_FALSE(bar->isDialogOpen());
        EXPECT_EQ(playback->state(), PlaybackType::paused);

        devices(0); // the next loss asks again
        EXPECT_EQ(sensorDialogs, 2);
        EXPECT_FALSE(bar->isDialogOpen());
        if (c.dialogMissing)
        {
            // And the pause dialog still opens.
            startPlaying();
            playback->togglePressed(duration.get(), model.get());
            ASSERT_NE(pauseDialog(), nullptr);
            EXPECT_EQ(topOfRoot(), pauseDialog());
        }
    }
}

// In the tutorial a lost device opens the dialog but leaves the song playing, so closing the
// dialog, directly or by way of the connection flow, must not start a count-in either.
TEST_F(HighwayBottomTest, ALostDeviceInTheTutorialNeitherPausesNorResumes)
{
    for (const char* action : {"resume", "settings"})
    {
        SCOPED_TRACE(action);
        delete root;
        root = nullptr;
        load(PlayAlongMode::tutorial);
        // The sensors model outlives the pass. It is emptied so that devices(1) starts from no
        // devices and devices(0) is a loss again.
        sensors.cleared(nullptr);
        devices(1);
        show();
        startPlaying();
        devices(0);
        ASSERT_NE(sensorDialog(), nullptr);
        EXPECT_EQ(playback->state(), PlaybackType::playing);
        press(sensorDialog(), action);
        // Only the "settings" pass opens a connection flow; after "resume" there is none to
        // complete.
        if (connectionFlow)
        {
            connectionFlow->complete(true);
            settle();
        }
        EXPECT_FALSE(bar->isDialogOpen());
        EXPECT_EQ(playback->state(), PlaybackType::playing);
        EXPECT_EQ(callsSinceLoad("pauseSong"), 0u);
    }
}

// In a performance a pause by the user brings up the pause dialog, but the pause caused by a lost
// device must not put that one on top of the sensor dialog. Three routes mean that just one dialog
// was added.
TEST_F(HighwayBottomTest, ALostDeviceInAPerformanceOpensOnlyTheSensorDialog)
{
    load(PlayAlongMode::performance);
    devices(1);
    show();
    startPlaying();
    devices(0);
    EXPECT_EQ(playback->state(), PlaybackType::paused);
    EXPECT_EQ(topOfRoot(), sensorDialog());
    EXPECT_EQ(root->routeCount(), 3);
    EXPECT_EQ(pauseDialog(), nullptr);

    // The play/pause toggle resumes and takes the dialog along.
    playback->togglePressed(duration.get(), model.get());
    EXPECT_EQ(playback->state(), PlaybackType::countdown);
    EXPECT_FALSE(bar->isDialogOpen());
    EXPECT_EQ(root->routeCount(), 2);
}

// The dialog closes as soon as the flow is opened, yet the song stays paused while the flow is up.
// Completing it with true starts the count-in. The flow is opened with the left pane as its key.
TEST_F(HighwayBottomTest, SettingsOpensTheConnectionFlowOnTheLeftPaneThenCountsIn)
{
    load(PlayAlongMode::practice);
    devices(1);
    show();
    startPlaying();
    devices(0);
    press(sensorDialog(), "settings");
    EXPECT_FALSE(bar->isDialogOpen());
    EXPECT_EQ(root->routeCount(), 2);
    ASSERT_EQ(connectionKeys.size(), 1u);
    EXPECT_EQ(connectionKeys[0], pane);
    EXPECT_TRUE(connectionFromOnboarding[0]);
    EXPECT_EQ(playback->state(), PlaybackType::paused); // until the flow has closed

    connectionFlow->complete(true);
    settle();
    EXPECT_EQ(playback->state(), PlaybackType::countdown);
}

TEST_F(HighwayBottomTest, QuitAwaitsTheAchievementsThenEndsTheSongAndClosesTheScreen)
{
    load(PlayAlongMode::practice);
    devices(1);
    show();
    startPlaying();
    // Without a hit fed in here, the check for empty session hits at the end would say nothing
    // about the reset.
    model->checkIfNoteHit(Note{"kit", 38, 100.0, 2.0}, nullptr, false, false, 2.0, 2.0, false);
    devices(0);
    press(sensorDialog(), "quit");
    // The tracking end has begun but not finished. Until it has, the song does not count as ended
    // and the dialog and the session screen both stay.
    ASSERT_EQ(tracking->ends, std::vector<int>{1});
    EXPECT_FALSE(course.hasSongEnded());
    EXPECT_EQ(root->routeCount(), 3);

    tracking->completeAll();
    settle();
    EXPECT_TRUE(course.hasSongEnded());
    EXPECT_EQ(duration->position(), 0.0);
    EXPECT_TRUE(model->sessionHits().isEmpty());
    EXPECT_EQ(root->routeCount(), 1); // the dialog, then the session screen
}

TEST_F(HighwayBottomTest, TheSharedSensorDialogResumesAfterItsDelay)
{
    // Set before load(), so that the bar opens the real SensorDisconnectedDialog and not the
    // fixture's simple one. Its buttons act after a delay, which is why the song is still paused
    // right after the click.
    sharedSensorDialog = true;
    load(PlayAlongMode::practice);
    devices(1);
    show();
    startPlaying();
    devices(0);
    auto* dialog = qobject_cast<SensorDisconnectedDialog*>(bar->openDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(topOfRoot(), dialog);
    QTest::mouseClick(dialog->resumeButton(), Qt::LeftButton, {}, dialog->resumeButton()->boxRect().center());
    EXPECT_EQ(playback->state(), PlaybackType::paused);
    clock.advance(SensorDisconnectedDialog::kActionDelayMs);
    settle();
    EXPECT_EQ(playback->state(), PlaybackType::countdown);
    EXPECT_FALSE(bar->isDialogOpen());
    EXPECT_EQ(root->routeCount(), 2);
}

// Which dialog opens depends on the mode, on whether the practice is guided, and on who paused.
// Free practice opens none, and a tutorial paused by pausePressed() opens none either, because
// only the toggle counts as the user asking.
TEST_F(HighwayBottomTest, PauseDialogByKind)
{
    struct Case
    {
        const char* name;
        PlayAlongMode mode;
        bool guided;
        bool userToggle; // the play/pause control, else a plain pause
        std::optional<PauseDialogType> dialog;
    };
    const Case cases[] = {
        {"performance", PlayAlongMode::performance, false, true, PauseDialogType::performance},
        {"free practice", PlayAlongMode::practice, false, true, std::nullopt},
        {"guided practice", PlayAlongMode::practice, true, true, PauseDialogType::guidedPractice},
        {"tutorial", PlayAlongMode::tutorial, false, true, PauseDialogType::gettingStarted},
        {"tutorial, not asked", PlayAlongMode::tutorial, false, false, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        delete root;
        root = nullptr;
        load(c.mode, {{0, 2.0, 0.1, 38, 100}}, {{0.0, 120.0}}, c.guided);
        show();
        startPlaying();
        if (c.userToggle)
        {
            playback->togglePressed(duration.get(), model.get());
        }
        else
        {
            playback->pausePressed();
        }
        ASSERT_EQ(playback->state(), PlaybackType::paused);
        EXPECT_EQ(bar->isDialogOpen(), c.dialog.has_value());
        if (c.dialog)
        {
            ASSERT_NE(pauseDialog(), nullptr);
            EXPECT_EQ(pauseDialog()->type(), *c.dialog);
            EXPECT_EQ(topOfRoot(), pauseDialog());
            // Only the performance dialog offers a resume button; guided practice and the tutorial
            // have null there.
            EXPECT_EQ(pauseDialog()->resumeButton() != nullptr, c.dialog == PauseDialogType::performance);
        }
        // The mark of a pause by the user is cleared by now in every case, with or without a
        // dialog, so it cannot carry over to a later pause.
        EXPECT_FALSE(model->userPause());
    }
}

// Position 31.0 lies past the length of 30.0, which finishes the performance. Playback stops being
// active without the user pausing, and that must not bring up the pause dialog.
TEST_F(HighwayBottomTest, NoPauseDialogOnceThePerformanceIsFinished)
{
    load(PlayAlongMode::performance);
    show();
    startPlaying();
    playback->timeUpdated({31.0, 30.0, 0.0, 0.0});
    EXPECT_TRUE(playback->isFinished());
    EXPECT_FALSE(bar->isDialogOpen());
    EXPECT_EQ(root->routeCount(), 2);
}

// Both buttons end in a count-in and close the dialog. Resume leaves the session alone, while
// restart goes back to position 0, drops the hits, raises the restart counter by one and sets the
// restart flag.
TEST_F(HighwayBottomTest, ResumeAndRestartOfAPerformance)
{
    load(PlayAlongMode::performance);
    show();
    startPlaying(6.0);
    playback->togglePressed(duration.get(), model.get());
    pressPause(pauseDialog()->resumeButton());
    EXPECT_EQ(playback->state(), PlaybackType::countdown);
    EXPECT_FALSE(bar->isDialogOpen());
    EXPECT_EQ(root->routeCount(), 2);

    // Skips the count-in that resume began, so that the next toggle pauses again.
    playback->startPlaying();
    duration->updateProgress(6.0);
    model->checkIfNoteHit(Note{"kit", 38, 100.0, 2.0}, nullptr, false, false, 2.0, 2.0, false);
    playback->togglePressed(duration.get(), model.get());
    const int restarts = model->restartCounter();
    pressPause(pauseDialog()->restartButton());
    EXPECT_EQ(duration->position(), 0.0);
    EXPECT_EQ(model->restartCounter(), restarts + 1);
    EXPECT_TRUE(model->restartFlag());
    EXPECT_TRUE(model->sessionHits().isEmpty());
    EXPECT_EQ(playback->state(), PlaybackType::countdown);
    EXPECT_EQ(root->routeCount(), 2); // the screen stays
}

// In guided practice the restart button acts as a resume: the position, the restart counter and
// the restart flag stay as they were, and only the count-in begins.
TEST_F(HighwayBottomTest, GuidedRestartGoesOnFromThePausedPosition)
{
    load(PlayAlongMode::practice, {{0, 2.0, 0.1, 38, 100}}, {{0.0, 120.0}}, true);
    show();
    startPlaying(6.0);
    playback->togglePressed(duration.get(), model.get());
    const double paused = duration->position();
    const int restarts = model->restartCounter();
    pressPause(pauseDialog()->restartButton());
    EXPECT_EQ(duration->position(), paused);
    EXPECT_EQ(model->restartCounter(), restarts);
    EXPECT_FALSE(model->restartFlag());
    EXPECT_EQ(playback->state(), PlaybackType::countdown);
    EXPECT_FALSE(bar->isDialogOpen());
}

// Unlike the exit from a performance or tutorial, the guided exit closes the screen while the
// tracking end is still pending, and the course is not told that the song has ended. The position
// goes back to 0 all the same.
TEST_F(HighwayBottomTest, GuidedExitStartsTheTrackingEndWithoutWaitingAndEndsNoSong)
{
    load(PlayAlongMode::practice, {{0, 2.0, 0.1, 38, 100}}, {{0.0, 120.0}}, true);
    show();
    startPlaying(6.0);
    playback->togglePressed(duration.get(), model.get());
    pressPause(pauseDialog()->exitButton());
    EXPECT_EQ(tracking->ends.size(), 1u);
    EXPECT_EQ(tracking->pending.size(), 1u); // still running
    EXPECT_FALSE(course.hasSongEnded());
    EXPECT_EQ(duration->position(), 0.0);
    EXPECT_EQ(playback->state(), PlaybackType::paused);
    EXPECT_EQ(root->routeCount(), 1);
}

TEST_F(HighwayBottomTest, ExitAwaitsTheAchievementsThenEndsTheSong)
{
    for (PlayAlongMode mode : {PlayAlongMode::performance, PlayAlongMode::tutorial})
    {
        SCOPED_TRACE(debugName(mode).toStdString());
        delete root;
        root = nullptr;
        // The course and the tracking are shared by both passes, so the ended mark is cleared here
        // and the recorded ends at the bottom of the loop. Otherwise the second pass would meet
        // the results of the first.
        course.setHasSongEnded(false);
        load(mode);
        show();
        startPlaying(6.0);
        playback->togglePressed(duration.get(), model.get());
        pressPause(pauseDialog()->exitButton());
        ASSERT_EQ(tracking->ends.size(), 1u);
        EXPECT_FALSE(course.hasSongEnded());
        EXPECT_TRUE(model->allNotesReceived()); // the session is not reset yet
        EXPECT_EQ(root->routeCount(), 3);

        tracking->completeAll();
        settle();
        EXPECT_TRUE(course.hasSongEnded());
        EXPECT_FALSE(model->allNotesReceived());
        EXPECT_EQ(duration->position(), 0.0);
        EXPECT_EQ(root->routeCount(), 1);
        tracking->ends.clear();
    }
}

// A closed panel still takes one pixel, so opening it makes the bar taller by kOpenHeight - 1.
TEST_F(HighwayBottomTest, PausedPracticeShowsTheControlsUnderTheKit)
{
    load(PlayAlongMode::practice);
    show();
    ASSERT_EQ(playback->state(), PlaybackType::playing);
    EXPECT_EQ(bar->controls()->height(), PlaybackControls::kClosedHeight);
    const int closedHeight = bar->sizeHint().height();
    playback->togglePressed(duration.get(), model.get());
    clock.advance(PlaybackControls::kAnimationMs);
    // The bar asks for more height once the controls are open; laying it out again gives it that
    // height before the positions are read.
    layBar();
    EXPECT_EQ(bar->controls()->height(), PlaybackControls::kOpenHeight);
    EXPECT_EQ(bar->sizeHint().height(), closedHeight + PlaybackControls::kOpenHeight - 1);
    // QRect::bottom() is the last row inside the rectangle, so the + 1 gives the edge below it; 24
    // pixels stay free under the controls.
    EXPECT_EQ(bar->controls()->geometry().bottom() + 1 + 24, bar->height());
    EXPECT_EQ(bar->drumKit()->parentWidget()->size(), QSize(319, 199));
}

} // namespace
} // namespace kadenzo::test

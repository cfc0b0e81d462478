/*
 * Drives the playback controls of the bottom bar with mouse clicks and checks the models, the
 * pane's pages and the calls recorded for the native library. A test loads a song, shows the bar
 * and, where buttons are needed, pauses and advances the test's clock by one animation, since the
 * controls open on the clock and not in real time. Sheets appear on `pane`, so settle() has to run
 * before its current page is read. Tests with a table of cases delete `root` and load again for
 * each case, which keeps widget state from leaking between them.
 */
#include "bottom_bar_fixture.h"

#include "widgets/audio_settings/volume_settings_popup.h"
#include "widgets/buttons/image_button.h"
#include "widgets/navigation/dialog_route.h"
#include "widgets/play_along/settings/metronome_settings_widget.h"
#include "widgets/play_along/settings/playback_controls.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

class PlaybackControlsTest : public BottomBarFixture
{
protected:
    // Read through `bar` at each call and never kept, so a test that loads again goes on using the
    // same accessor.
    PlaybackControls* controls() const { return bar->controls(); }

    // Needs the controls open, so pause() comes first. The result is null when the page on top is
    // another one, which is why callers assert it before use.
    MetronomeSettingsWidget* openTempoSheet()
    {
        QTest::mouseClick(controls()->tempoButton(), Qt::LeftButton);
        // The page is pushed by the click; the pane has to settle before its current page is read.
        settle();
        return qobject_cast<MetronomeSettingsWidget*>(pane->currentPage());
    }

    // Which rows carry the mark.
    static std::vector<bool> marks(const MetronomeSettingsWidget& sheet)
    {
        std::vector<bool> result;
        for (const QAbstractButton* row : sheet.rows())
        {
            result.push_back(row->isChecked());
        }
        return result;
    }

    // Goes through the toggle, so it counts on the song playing when it is called. The clock then
    // runs for one whole animation, which leaves the controls at their open height for the clicks
    // that follow.
    void pause()
    {
        playback->togglePressed(duration.get(), model.get());
        clock.advance(PlaybackControls::kAnimationMs);
    }
};

// The rows are 100, 90, 80 and 70 % of the first tempo, rounded to whole BPM with halves going up:
// of 95, 90 % is 85.5 and reads 86, 70 % is 66.5 and reads 67. Without a tempo map the base is
// 120, and a later change to 140 has no effect on the rows.
TEST_F(PlaybackControlsTest, TempoSheetOffersFourTempiOfTheSongsStartingTempo)
{
    struct Case
    {
        const char* name;
        std::vector<SongTempo> tempos;
        QStringList rows;
    };
    const Case cases[] = {
        {"no tempo map", {}, {"100% - 120 BPM (Original)", "90% - 108 BPM", "80% - 96 BPM", "70% - 84 BPM"}},
        {"95 then 140",
         {{0.0, 95.0}, {10.0, 140.0}},
         {"100% - 95 BPM (Original)", "90% - 86 BPM", "80% - 76 BPM", "70% - 67 BPM"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        delete root;
        // Cleared at once, so the fixture holds no deleted pointer while load() runs.
        root = nullptr;
        load(PlayAlongMode::practice, {{0, 2.0, 0.1, 38, 100}}, c.tempos);
        show();
        pause();
        MetronomeSettingsWidget* sheet = openTempoSheet();
        ASSERT_NE(sheet, nullptr);
        QStringList texts;
        for (const QAbstractButton* row : sheet->rows())
        {
            texts << row->text();
        }
        EXPECT_EQ(texts, c.rows);
        // Nothing has been chosen yet, so the mark sits on the song's own tempo.
        EXPECT_EQ(marks(*sheet), (std::vector<bool>{true, false, false, false}));
    }
}

TEST_F(PlaybackControlsTest, ChosenTempoSetsTheSpeedAndStaysMarked)
{
    load(PlayAlongMode::practice);
    show();
    pause();
    MetronomeSettingsWidget* sheet = openTempoSheet();
    ASSERT_NE(sheet, nullptr);
    auto* route = qobject_cast<DialogRoute*>(sheet->parentWidget());
    ASSERT_NE(route, nullptr);
    // QRect::bottom() is top + height - 1, so a sheet that touches the route's lower edge ends at
    // height - 1.
    EXPECT_EQ(sheet->geometry().bottom(), route->height() - 1); // from the bottom
    EXPECT_EQ(sheet->width(), route->width());

    // Row 2 is 80 %: the model keeps the tempo itself, 120 * 0.8 = 96 BPM, while the library is
    // sent the factor 0.8.
    QTest::mouseClick(sheet->rows()[2], Qt::LeftButton);
    EXPECT_EQ(model->userTempo(), 96.0);
    const auto speeds = nativeCalls("setPlaybackSpeed");
    // Speeds may have been sent before the click, so just the last call is compared.
    ASSERT_FALSE(speeds.empty());
    EXPECT_EQ(speeds.back().values, std::vector<FakeValue>{realValue(0.8)});
    EXPECT_TRUE(usageEvents.contains(QStringLiteral("bpm_changed(0)")));
    EXPECT_EQ(marks(*sheet), (std::vector<bool>{false, false, true, false}));
    saveScreenshot(*sheet, QStringLiteral("tempo_sheet"), QColor(0x9E, 0x9E, 0x9E));

    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    settle();
    // One route is left: the page under the sheet.
    EXPECT_EQ(pane->routeCount(), 1);
    // The sheet is opened afresh, so its mark has to come from the chosen tempo and not from the
    // closed sheet's buttons.
    sheet = openTempoSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(marks(*sheet), (std::vector<bool>{false, false, true, false}));
    pane->pop();
    settle();

    model->restart(); // the Playback menu's restart
    sheet = openTempoSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(marks(*sheet), (std::vector<bool>{false, false, true, false}));

    // A click beside the sheet closes it.
    QTest::mouseClick(sheet->parentWidget(), Qt::LeftButton, {}, QPoint(10, 10));
    settle();
    EXPECT_EQ(pane->routeCount(), 1);
}

// The open height of 94 takes three things together: practice mode, no guide and a paused song.
// Counting in or playing shrinks the controls to 1 but keeps the buttons, while a guided session
// and the other modes have none at any time.
TEST_F(PlaybackControlsTest, ControlsOpenOnlyWhilePausedInFreePractice)
{
    struct Case
    {
        const char* name;
        PlayAlongMode mode;
        bool guided;
        PlaybackType state;
        int height;
        bool buttons;
    };
    const Case cases[] = {
        {"practice, paused", PlayAlongMode::practice, false, PlaybackType::paused, 94, true},
        {"practice, counting in", PlayAlongMode::practice, false, PlaybackType::countdown, 1, true},
        {"practice, playing", PlayAlongMode::practice, false, PlaybackType::playing, 1, true},
        {"guided, paused", PlayAlongMode::practice, true, PlaybackType::paused, 1, false},
        {"performance, paused", PlayAlongMode::performance, false, PlaybackType::paused, 1, false},
        {"tutorial, paused", PlayAlongMode::tutorial, false, PlaybackType::paused, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        delete root;
        root = nullptr;
        load(c.mode, {{0, 2.0, 0.1, 38, 100}}, {{0.0, 120.0}}, c.guided);
        show();
        // The song plays after show(), so the playing case needs no step here. The count-in is
        // reached from a pause, so that case pauses first and then presses play.
        if (c.state != PlaybackType::playing)
        {
            playback->pausePressed();
        }
        if (c.state == PlaybackType::countdown)
        {
            playback->playPressed(model.get(), 0.0);
        }
        // Past the end of the animation, the real height has to equal the target height.
        clock.advance(PlaybackControls::kAnimationMs);
        EXPECT_EQ(controls()->targetHeight(), c.height);
        EXPECT_EQ(controls()->height(), c.height);
        EXPECT_EQ(controls()->hasButtons(), c.buttons);
        // isVisibleTo() asks whether the button is hidden within the controls, so it stays true
        // when they are just 1 high.
        EXPECT_EQ(controls()->playButton()->isVisibleTo(controls()), c.buttons);
    }
}

TEST_F(PlaybackControlsTest, HeightAnimatesOverThreeHundredMilliseconds)
{
    load(PlayAlongMode::practice);
    show();
    ASSERT_EQ(controls()->height(), 1);
    playback->pausePressed();
    clock.advance(150);
    // Half way through, only the bounds are checked, which leaves the easing curve free.
    EXPECT_GT(controls()->height(), 1);
    EXPECT_LT(controls()->height(), 94);
    clock.advance(150);
    EXPECT_EQ(controls()->height(), 94);

    // Play leads to the count-in, and that state alone is enough to close the controls.
    QTest::mouseClick(controls()->playButton(), Qt::LeftButton);
    EXPECT_EQ(playback->state(), PlaybackType::countdown);
    clock.advance(300);
    EXPECT_EQ(controls()->height(), 1);
}

TEST_F(PlaybackControlsTest, LoopAndVolumeButtons)
{
    load(PlayAlongMode::practice);
    show();
    pause();
    QTest::mouseClick(controls()->loopButton(), Qt::LeftButton);
    EXPECT_TRUE(playback->isSectionPanelOpen());
    EXPECT_EQ(PlaybackControls::loopImagePath(false), "assets/images/learn/loop-button.png");
    EXPECT_EQ(PlaybackControls::loopImagePath(true), "assets/images/learn/selected-loop-button.png");

    QTest::mouseClick(controls()->volumeButton(), Qt::LeftButton);
    settle();
    auto* sheet = qobject_cast<VolumeSettingsPopup*>(pane->currentPage());
    ASSERT_NE(sheet, nullptr);
    sheet->closeButton()->click();
    settle();
    EXPECT_EQ(pane->routeCount(), 1);
}

// A guest has no user, an unverified user has `verified` at 0, and neither ends a tracking. For
// the verified user one call is expected, carrying the number of valid hits.
TEST_F(PlaybackControlsTest, CloseEndsTheTrackingOfVerifiedUsersOnlyAndClosesTheScreen)
{
    struct Case
    {
        const char* name;
        std::optional<std::int64_t> verified; // none: a guest
        std::size_t ends;
    };
    const Case cases[] = {
        {"guest", std::nullopt, 0},
        {"unverified", 0, 0},
        {"verified", 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        delete root;
        root = nullptr;
        // The list lives in the fixture and outlasts a case, so calls of the former case would be
        // counted again.
        tracking->ends.clear();
        if (c.verified)
        {
            User signedIn;
            signedIn.verified = c.verified;
            user.setUser(signedIn);
        }
        else
        {
            user.setUser(std::nullopt);
        }
        load(PlayAlongMode::practice);
        show();
        // Moves the position off zero and records one hit, so that zero and an empty list after
        // closing prove a reset.
        duration->updateProgress(6.0);
        model->checkIfNoteHit(Note{"kit", 38, 100.0, 2.0}, nullptr, false, false, 2.0, 2.0, false);
        pause();
        QTest::mouseClick(controls()->closeButton(), Qt::LeftButton);
        settle();
        EXPECT_EQ(tracking->ends.size(), c.ends);
        if (c.ends)
        {
            EXPECT_EQ(tracking->ends[0], 1); // the valid hit
        }
        // Not waited for: the models are reset and the screen closed already.
        EXPECT_EQ(duration->position(), 0.0);
        EXPECT_TRUE(model->sessionHits().isEmpty());
        EXPECT_EQ(playback->state(), PlaybackType::paused);
        EXPECT_EQ(root->routeCount(), 1);
        // The pending answers arrive after the screen has closed, and settle() lets them run
        // before the next case deletes `root`.
        tracking->completeAll();
        settle();
    }
}

} // namespace
} // namespace kadenzo::test

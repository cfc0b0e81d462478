// A tutorial-course session on the fake library, driven frame by frame:
// the song stops at its first note, the bubble over the highway names that
// note and the kit's stick animation shows how to play its pad.
#include "views_test_support.h"

#include "models/provider/interop_model_binding.h"
#include "play_along_fixture.h"
#include "support/manual_frame_ticker.h"

#include "models/play_along/play_along_driver.h"
#include "models/provider/model_registry.h"
#include "models/state/animated_image_model.h"
#include "models/state/course_model.h"
#include "models/state/duration_model.h"
#include "models/state/notes_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "support/wait.h"
#include "utils/context/app_context.h"
#include "widgets/drum_kit/stick_animation_widget.h"
#include "widgets/highway/highway_tutorial_bubble.h"
#include "widgets/play_along/highway_tutorial_bubble_layout.h"
#include "widgets/play_along/highway_tutorial_bubble_widget.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

class TutorialSessionTest : public PlayAlongFixture
{
protected:
    // The driver goes before every member, because its context holds plain pointers to the models,
    // the ticker and the clock.
    ~TutorialSessionTest() override { driver.reset(); }

    // Built on the fixture's clock, so the test's time moves when the test advances it and no real
    // waiting decides what a frame shows.
    ManualFrameTicker ticker{clock};
    std::unique_ptr<DurationModel> duration;
    std::unique_ptr<PlaybackModel> playback;
    std::unique_ptr<VolumeModel> volume;
    NotesModel notes;
    SensorsModel sensors;
    CourseModel course;
    UserModel user;
    std::unique_ptr<PlayAlongDriver> driver;
};

TEST_F(TutorialSessionTest, TheSongStopsAtItsFirstNoteWithTheBubbleAndTheSticksOnItsPad)
{
    KadenzoInterop& bridge = startReady();
    Difficulty basic;
    basic.difficulty = QStringLiteral("Basic");
    model = std::make_unique<PlayAlongModel>(false, nullptr, Chapter{}, Course{}, basic, false,
                                             PlayAlongMode::tutorial, &bridge.sender(), &clock);
    // Put on the bridge before postSong, so the notes posted next find their model. The duration
    // and playback slots stay null; the test hands the duration its time itself.
    setSongModels(bridge, model.get(), nullptr, nullptr);
    // Each note is index, start, length, note and velocity: the snare's 38 at 1 s and note 36 at 3
    // s. The first start is the position where the song has to stop.
    postSong({{0, 1.0, 0.1, 38, 100}, {1, 3.0, 0.1, 36, 100}}, {{0.0, 4, 4}}, {{0.0, 120.0}});
    duration = std::make_unique<DurationModel>(PlayAlongMode::tutorial, &bridge.sender(), &clock);
    playback =
        std::make_unique<PlaybackModel>(PlayAlongMode::tutorial, &preferences, &bridge.sender(), &clock);
    volume = std::make_unique<VolumeModel>(preferences, bridge.sender(), clock);
    duration->timeUpdated({0.0, 30.0, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr, nullptr);

    PlayAlongDriver::Context context;
    // The driver and the bubble overlay below are given the same three session models, so the
    // pause the driver makes is the one the overlay shows.
    context.session = {model.get(), duration.get(), playback.get()};
    context.notes = &notes;
    context.sensors = &sensors;
    context.volume = volume.get();
    context.course = &course;
    context.user = &user;
    context.preferences = &preferences;
    context.sender = &bridge.sender();
    context.clock = &clock;
    context.ticker = &ticker;
    // No screen surrounds the driver here, so it is told that it is shown, and the refresh and
    // close requests do nothing.
    context.isShown = []() { return true; };
    context.refresh = []() {};
    context.closeScreen = []() {};
    // Reports the dialog as closed at once, so a flow that waits for it would go on.
    context.showCreateAccount = [](std::function<void()> closed) { closed(); };
    driver = std::make_unique<PlayAlongDriver>(context);

    QWidget highway;
    highway.resize(375, 640);
    HighwayTutorialBubble overlay(context.session, &highway, &clock);
    highway.show();

    // The count-in, then the song up to its first note, and half a second.
    while (playback->state() != PlaybackType::paused && ticker.nowMs() < 10000)
    {
        // Steps of one millisecond; the 10000 ms limit ends the loop if the song never pauses, and
        // the assertion after it then fails instead of the test hanging.
        ticker.advance(1);
    }
    ASSERT_EQ(playback->state(), PlaybackType::paused);
    // The tolerance is far below one frame step, so the song must rest on the note's own start and
    // not on the frame that noticed it.
    EXPECT_NEAR(duration->position(), 1.0, 1e-9);
    ticker.advance(520);
    ASSERT_TRUE(model->isTutorialBubbleVisible());
    ASSERT_EQ(model->bubbleNotes().size(), 1);
    // Moves the clock without running a driver frame: the overlay was built on the clock, and its
    // bubble must have reached full opacity after these 300 ms.
    clock.advance(300);
    EXPECT_EQ(overlay.bubble()->content().text,
              QStringLiteral("Hit the %1 now!").arg(appContext().text(QStringLiteral("snare"))));
    EXPECT_EQ(overlay.bubble()->opacity(), 1.0);
    EXPECT_EQ(overlay.bubble()->x(), qRound(109.75)) << "over the snare's lane";
    saveScreenshot(grabOn(highway, QColor(0x26, 0x26, 0x26)), QStringLiteral("tutorial_session_bubble"));

    // The kit lights the next note's pad and shows how to play it.
    ModelRegistry registry;
    // A registry of this test's own, and the animations are awaited before the stick widget is
    // built from it.
    registry.provide<AnimatedImageModel>([] { return std::make_unique<AnimatedImageModel>(); });
    await(registry.get<AnimatedImageModel>()->loadNoteHighwayAnimations(QStringLiteral(KADENZO_ASSETS_DIR)));
    // The pad comes from the bubble's own note, 38, so text and sticks are checked against the
    // same note. The result is optional and has to be asserted before it is dereferenced.
    const auto pad = HighwayTutorialBubbleLayout::padKindOf(model->bubbleNotes().constFirst().note);
    ASSERT_TRUE(pad);
    StickAnimationWidget sticks(registry, *pad, nullptr, &clock);
    sticks.resize(455, 299);
    sticks.show();
    // Both ends are checked: the snare's effect fully lit and the hi-hat's fully dark, so a widget
    // lighting every pad would fail.
    EXPECT_EQ(sticks.opacity(StickAnimationWidget::Effect::snare), 1.0);
    EXPECT_EQ(sticks.opacity(StickAnimationWidget::Effect::hiHat), 0.0);
}

} // namespace
} // namespace kadenzo::test

// A tutorial-course session of the tests' own song on the real native
// library (the test runner's JACK dummy server), in the play-along screen:
// after the count-in the song stops at its first instant (closed hi-hat and
// kick together), the bubble over the highway names both drums and the
// kit in the left pane shows a stick on the hi-hat and a foot on the kick
// pedal. The library plays in real time, so the screen runs on the system
// clock and frame ticker and the test waits on conditions.
#include "bridge_fixture.h"
#include "jack_server.h"
#include "shared_widgets_test_support.h"
#include "support/wait.h"
#include "test_song_session.h"

#include "models/enums/play_along/tutorial_bubble_type.h"
#include "models/play_along/play_along_presenter.h"
#include "models/provider/model_registry.h"
#include "models/state/animated_image_model.h"
#include "models/state/course_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/duration_model.h"
#include "models/state/notes_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "screens/play_along/play_along_screen.h"
#include "services/database/database_handler.h"
#include "services/database/drum_kit_database_service.h"
#include "services/database/library_database_service.h"
#include "services/storage/memory_credential_store.h"
#include "support/context_models.h"
#include "utils/context/app_context.h"
#include "widgets/drum_kit/drum_kit_widget.h"
#include "widgets/drum_kit/stick_animation_widget.h"
#include "widgets/highway/highway_bottom_widget.h"
#include "widgets/highway/highway_tutorial_bubble.h"
#include "widgets/navigation/navigator.h"
#include "widgets/play_along/highway_tutorial_bubble_widget.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>

namespace kadenzo::test
{
namespace
{

using Effect = StickAnimationWidget::Effect;
using Pad = ColoredDrumKitItemType;

class TutorialEndToEnd : public BridgeFixture
{
protected:
    TutorialEndToEnd() = default;
    ~TutorialEndToEnd() override
    {
        // The screen keeps a tutorial's song going when it goes.
        delete navigator;
        if (interop)
        {
            interop->sender().stopSong();
        }
    }

    // The app's kit model on a freshly seeded database with its first kit
    // selected, as the presenter does for a guest, but not sent to the
    // library: the kit the library plays is not what this test looks at.
    DrumKitModel* kitModel()
    {
        await(database.setupDatabase());
        DrumKitModel::Services services;
        services.preferences = &preferences;
        services.drumKits = &drumKits;
        services.libraries = &libraries;
        services.readUser = [] { return QtFuture::makeReadyFuture(std::optional<User>()); };
        QFuture<void> ready;
        auto built = std::make_shared<std::unique_ptr<DrumKitModel>>(DrumKitModel::create(services, &ready));
        DrumKitModel* model = built->get();
        models.provide<DrumKitModel>([built] { return std::move(*built); });
        models.get<DrumKitModel>();
        await(ready);
        await(model->loadSelectedDrumKit(0, models.get<UserModel>(), nullptr, nullptr, false));
        EXPECT_TRUE(QTest::qWaitFor([model] { return model->selectedDrumKit() != nullptr; }, 5000));
        return model;
    }

    QTemporaryDir databaseFolder;
    MemoryCredentialStore credentials;
    DatabaseHandler database{databaseFolder.path(), preferences, credentials};
    DrumKitDatabaseService drumKits{database, preferences};
    LibraryDatabaseService libraries{database, preferences};
    // The app's models (the bridge's own registry records what it looks up).
    ModelRegistry models;
    // The app's models, as the views built before they join the screen's
    // tree find them.
    ContextModels contextModels{models};
    Navigator* navigator = nullptr;
};

TEST_F(TutorialEndToEnd, TheSongStopsAtItsFirstNoteWithTheBubbleAndTheSticksOnItsPads)
{
    ASSERT_TRUE(jackServerIsRunning()) << missingJackServerMessage();
    ASSERT_TRUE(startRealLibrary(KADENZO_LIBRARY_PATH));
    KadenzoInterop& bridge = *interop;

    models.setRootUiExists(true);
    models.provide<NotesModel>([] { return std::make_unique<NotesModel>(); });
    models.provide<SensorsModel>([] { return std::make_unique<SensorsModel>(); });
    models.provide<CourseModel>([] { return std::make_unique<CourseModel>(); });
    models.provide<UserModel>([] { return std::make_unique<UserModel>(); });
    models.provide<AnimatedImageModel>([] { return std::make_unique<AnimatedImageModel>(); });
    models.provide<VolumeModel>(
        [&] { return std::make_unique<VolumeModel>(preferences, bridge.sender(), clock); });
    DrumKitModel* kits = kitModel();
    ASSERT_NE(kits->selectedDrumKit(), nullptr);
    // The hit effects the stick animations play, decoded as the presenter does.
    await(
        models.get<AnimatedImageModel>()->loadNoteHighwayAnimations(QStringLiteral(KADENZO_TEST_ASSET_DIR)));

    // The session as the presenter hands a tutorial course's chapter over.
    Course course;
    course.id = 1;
    course.isTutorial = 1;
    course.title = QStringLiteral("Getting Started");
    Chapter chapter;
    chapter.id = 3;
    chapter.songTitle = QStringLiteral("Test Groove");
    chapter.artist = QStringLiteral("The Test Band");
    chapter.bpms = QStringLiteral("120");
    chapter.timeSignatures = QStringLiteral("4/4");
    Difficulty difficulty;
    difficulty.id = 31;
    difficulty.difficulty = QStringLiteral("Basic");
    std::shared_ptr<PlayAlongSession> session = PlayAlongSession::create(
        PlayAlongMode::tutorial, bridge.sender(), &preferences, nullptr, chapter, course, difficulty);
    PlayAlongModel* playAlong = session->playAlong.get();
    DurationModel* duration = session->duration.get();
    PlaybackModel* playback = session->playback.get();
    ASSERT_TRUE(handTestSong(bridge, *session));
    bridge.sender().startPracticeMode();

    // The tutorial's first popover stays open (the learner reads it) while
    // the song counts in underneath.
    std::vector<PlayAlongScreen::Popover> popovers;
    PlayAlongScreen::Dependencies dependencies;
    dependencies.models = &models;
    dependencies.preferences = &preferences;
    dependencies.sender = &bridge.sender();
    dependencies.detachSession = [&bridge] { resetSongModels(bridge); };
    dependencies.showPopover = [&popovers](QWidget*, PlayAlongScreen::Popover popover, std::function<void()>)
    { popovers.push_back(popover); };
    navigator = new Navigator(new QLabel(QStringLiteral("Chapter page")));
    showAt(*navigator, {1280, 800});
    QPointer<PlayAlongScreen> screen = new PlayAlongScreen(session, dependencies);
    session.reset();
    PushOptions options;
    options.showModal = true;
    options.animated = false;
    navigator->push(screen, options);

    // The count-in, the song up to its first instant, the stop, and half a
    // second later the bubble.
    ASSERT_TRUE(QTest::qWaitFor(
        [&]
        {
            return playback->state() == PlaybackType::paused && playAlong->isTutorialBubbleVisible() &&
                   playAlong->tutorialBubbleType() == TutorialBubbleType::hitNow;
        },
        20000))
        << "no stop: state " << int(playback->state()) << ", position " << duration->position();
    EXPECT_EQ(popovers, std::vector<PlayAlongScreen::Popover>{PlayAlongScreen::Popover::realtimeFeedback});
    EXPECT_EQ(playAlong->stopCounter(), 1);
    ASSERT_EQ(playAlong->bubbleNotes().size(), 2);
    EXPECT_EQ(playAlong->bubbleNotes()[0].timestamp, 0.0);
    // The library was sent back to the instant: its reports agree.
    EXPECT_TRUE(QTest::qWaitFor([&] { return duration->position() == 0.0; }, 2000))
        << "position " << duration->position();
    EXPECT_EQ(playback->state(), PlaybackType::paused);

    // The bubble over the highway names both drums of the instant.
    HighwayTutorialBubble* overlay = screen->findChild<HighwayTutorialBubble*>();
    ASSERT_NE(overlay, nullptr);
    HighwayTutorialBubbleWidget* bubble = overlay->bubble();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bubble->opacity() == 1.0; }, 2000));
    // The hi-hat comes first (its lane is the lower) and, at velocity 70, soft.
    EXPECT_EQ(bubble->content().text.toStdString(), "Hit the Closed Hi-Hat and Kick\nsoft simultaneously!");
    EXPECT_TRUE(bubble->isVisibleTo(screen));

    // The kit lights the two pads and shows how to play each.
    HighwayBottomWidget* bar = screen->findChild<HighwayBottomWidget*>();
    ASSERT_NE(bar, nullptr);
    std::vector<Pad> lit = bar->litPads();
    std::sort(lit.begin(), lit.end());
    std::vector<Pad> expected{Pad::closedHiHat, Pad::kick};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lit, expected);
    const std::vector<StickAnimationWidget*>& sticks = bar->drumKit()->stickAnimations();
    ASSERT_EQ(sticks.size(), 2u);
    auto sticksFor = [&sticks](Pad pad)
    {
        auto found = std::find_if(sticks.begin(), sticks.end(),
                                  [pad](const StickAnimationWidget* s) { return s->padKind() == pad; });
        return found == sticks.end() ? nullptr : *found;
    };
    StickAnimationWidget* hiHat = sticksFor(Pad::closedHiHat);
    StickAnimationWidget* kick = sticksFor(Pad::kick);
    ASSERT_NE(hiHat, nullptr);
    ASSERT_NE(kick, nullptr);
    EXPECT_TRUE(hiHat->isVisibleTo(screen));
    EXPECT_TRUE(kick->isVisibleTo(screen));
    EXPECT_EQ(hiHat->opacity(Effect::hiHat), 1.0) << "a stick on the hi-hat";
    EXPECT_EQ(kick->opacity(Effect::footKick), 1.0) << "a foot on the kick pedal";
    for (const Effect other : {Effect::snare, Effect::tom, Effect::ride, Effect::crash})
    {
        EXPECT_EQ(hiHat->opacity(other), 0.0);
        EXPECT_EQ(kick->opacity(other), 0.0);
    }
    EXPECT_EQ(hiHat->geometry().size(), bar->drumKit()->size()) << "laid over the whole kit";
    const double stroke = hiHat->stickValue();
    EXPECT_TRUE(QTest::qWaitFor([&] { return hiHat->stickValue() != stroke; }, 1000)) << "the stick strikes";

    saveScreenshot(*navigator, QStringLiteral("tutorial_end_to_end"));
    EXPECT_EQ(playback->state(), PlaybackType::paused) << "the song waits for the learner";
}

} // namespace
} // namespace kadenzo::test

// The play-the-drum exercise, driven through the personalisation and
// stick-position models directly: counting, finishing, the bars, the guide
// lines, the texts per piece and moving on.
#include "shell_fixture.h"

#include "kadenzo_app.h"

#include "models/provider/model_registry.h"
#include "models/state/assignment_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/notes_model.h"
#include "models/state/position_model.h"
#include "screens/onboarding/onboarding_flow.h"
#include "screens/onboarding/onboarding_play_drum_bottom.h"
#include "screens/onboarding/onboarding_play_drum_screen.h"
#include "screens/onboarding/play_drum_kit_canvas.h"
#include "screens/onboarding/play_drum_piece.h"
#include "screens/onboarding/top_down_drum_item.h"
#include "services/clock/clock.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/confetti/confetti_controller.h"
#include "widgets/drum_kit_explanation/drum_kit_sample_player.h"
#include "widgets/navigation/kadenzo_navigator.h"

#include <QTest>

#include <cmath>

namespace kadenzo::test
{
namespace
{

// Opens the exercise for one drum piece, feeds hits and stick rotations straight into the models
// and reads the outcome from the screen's canvas, bottom part and confetti. walkTo() chooses the
// piece and must run before openExercise(), because the screen takes up the current piece and
// clears old hits when it is created. hit() then changes the position model and notifies its
// listeners, which is how the screen learns of it. onNext() moves the walk and the note on and
// closes the page. A few tests check static helpers or the confetti controller alone.
class PlayDrumScreenTest : public ShellFixture
{
protected:
    // A fatal failure in SetUp() makes GoogleTest skip the test's body, so no test runs on an app
    // that did not start.
    void SetUp() override { ASSERT_TRUE(start(QSize(1000, 860))); }

    AssignmentModel* assignment() { return models().get<AssignmentModel>(); }
    PositionModel* positions() { return models().get<PositionModel>(); }

    // Sets up the walk over the selected kit and moves it to `step`.
    void walkTo(AssignmentStepType step)
    {
        // The kit is set up asynchronously, and the walk can only be moved once the future is
        // finished.
        QFuture<void> ready = assignment()->setupDrumKits(models().get<DrumKitModel>());
        ASSERT_TRUE(waitFor([&ready] { return ready.isFinished(); }));
        assignment()->nextAssignment();
        // currentDrumKit() is null once the walk has passed its last piece, which ends the loop
        // even if the kit has no piece of the wanted step.
        while (assignment()->currentDrumKit() && assignment()->currentDrumKit()->step != step)
        {
            assignment()->nextAssignment();
        }
        // In a helper this assertion leaves only the helper, so callers wrap walkTo() in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_NE(assignment()->currentDrumKit(), nullptr) << "the kit has no piece of step " << int(step);
        // Keeps the note in step with the piece, the same state onNext() leaves behind when it
        // moves on.
        positions()->personalisationNote = int(assignment()->currentDrumKit()->item.midiNote);
    }
    OnboardingPlayDrumScreen* openExercise()
    {
        auto* screen = new OnboardingPlayDrumScreen(models());
        PushOptions options;
        // Without the animation the page is in place as soon as the pending events are delivered,
        // and tests can use it at once.
        options.animated = false;
        KadenzoNavigator::push(navigator(), screen, options);
        // EXPECT and not ASSERT, since ASSERT can only be used in functions that return void.
        EXPECT_TRUE(flushEvents());
        return screen;
    }
    void hit(int note, bool left, int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            // Appending to the list tells nobody. The listeners hear of all the hits together
            // through the one call after the loop, so 20 hits arrive as a single change.
            positions()->hits.append(Volantix2Hit{note, left});
        }
        positions()->notifyListeners();
    }
};

TEST_F(PlayDrumScreenTest, EightHitsWithEachStickFinishWithConfetti)
{
    ASSERT_NO_FATAL_FAILURE(walkTo(AssignmentStepType::snare));
    positions()->hits.append(Volantix2Hit{38, true}); // from before: cleared on creation
    OnboardingPlayDrumScreen* screen = openExercise();
    EXPECT_TRUE(positions()->hits.isEmpty());
    EXPECT_EQ(screen->bottom()->title(), QStringLiteral("Play the Snare Drum"));

    // Twenty hits on the left do not make up for the one missing on the right: each stick needs
    // its own eight. The left bar stops at picture 8 while the right one stands at 7.
    hit(38, true, 20);
    hit(38, false, 7);
    EXPECT_FALSE(screen->finished());
    EXPECT_FALSE(screen->celebration()->playing());
    EXPECT_EQ(screen->bottom()->barPicture(true),
              QStringLiteral("assets/images/progress/progress-bar-left-8.png"));
    EXPECT_EQ(screen->bottom()->barPicture(false),
              QStringLiteral("assets/images/progress/progress-bar-right-7.png"));
    screenshot(QStringLiteral("onboarding_play_drum"));

    // The eighth hit on the right is the last one missing and finishes the exercise at once,
    // without a wait.
    hit(38, false);
    EXPECT_TRUE(screen->finished());
    EXPECT_TRUE(screen->celebration()->playing());
    // One emission has taken place so far; later ones need step() to move the time on.
    EXPECT_EQ(screen->celebration()->particles().size(), ConfettiController::kParticlesPerEmission);
    EXPECT_EQ(screen->bottom()->title(), QStringLiteral("Great Job, Awesome!"));
    EXPECT_EQ(screen->bottom()->text(),
              QStringLiteral("You have learned how to play the Snare Drum. Press next to learn the Hi-Hat."));
    EXPECT_TRUE(screen->bottom()->nextButton()->isVisible());
    EXPECT_EQ(screen->bottom()->nextButton()->title(), QStringLiteral("Next"));
    // The confetti some 300 ms into its flight, for the picture.
    for (int frame = 1; frame <= 300 / ConfettiController::kFrameMs; ++frame)
    {
        // step() takes the time since the start, not the length of one frame, so the values passed
        // have to rise.
        screen->celebration()->step(frame * ConfettiController::kFrameMs);
    }
    screenshot(QStringLiteral("onboarding_play_drum_finished"));
}

TEST_F(PlayDrumScreenTest, HitsOnOtherPiecesCountForNothing)
{
    ASSERT_NO_FATAL_FAILURE(walkTo(AssignmentStepType::hiHat));
    OnboardingPlayDrumScreen* screen = openExercise();
    // Nine hits with each stick would finish the snare, note 38, but the current piece is the
    // hi-hat, note 42. Only the three left hits below move a bar.
    hit(38, true, 9);
    hit(38, false, 9);
    hit(42, true, 3);
    EXPECT_FALSE(screen->finished());
    EXPECT_EQ(screen->bottom()->barPicture(true),
              QStringLiteral("assets/images/progress/progress-bar-left-3.png"));
    EXPECT_EQ(screen->bottom()->barPicture(false),
              QStringLiteral("assets/images/progress/progress-bar-right-0.png"));
    // The canvas moves the hi-hat to where the snare stands.
    EXPECT_EQ(screen->canvas()->shift(), 388.0 - 165.0);
}

TEST_F(PlayDrumScreenTest, BarPicturesStopAtEight)
{
    struct Case
    {
        bool left;
        int hits;
        const char* asset;
    };
    // There are pictures for 0 to 8 hits. The last row shows the cap: 31 hits give picture 8, the
    // same as exactly 8 hits.
    for (const Case& c : {Case{true, 0, "assets/images/progress/progress-bar-left-0.png"},
                          Case{false, 5, "assets/images/progress/progress-bar-right-5.png"},
                          Case{true, 8, "assets/images/progress/progress-bar-left-8.png"},
                          Case{false, 31, "assets/images/progress/progress-bar-right-8.png"}})
    {
        EXPECT_EQ(OnboardingPlayDrumBottom::barAsset(c.left, c.hits).toStdString(), c.asset);
    }
}

TEST_F(PlayDrumScreenTest, AGuideLineShowsOnlyForAStickAimedElsewhere)
{
    ASSERT_NO_FATAL_FAILURE(walkTo(AssignmentStepType::snare));
    // The two literals join into one JSON array with two aims at the same height: note 38, the
    // snare, straight ahead at yaw 0 and note 42, the hi-hat, at yaw 90.
    positions()->setupDrumKit(QStringLiteral(R"([{"pitch":0,"yaw":0,"note_normal":38},)"
                                             R"({"pitch":0,"yaw":90,"note_normal":42}])"));
    OnboardingPlayDrumScreen* screen = openExercise();
    // No stick points anywhere yet.
    EXPECT_TRUE(screen->canvas()->guideLineShown(0));
    EXPECT_TRUE(screen->canvas()->guideLineShown(1));
    // The left stick (sensor 1) at the snare, the right one (sensor 2) at the hi-hat.
    positions()->onRotateEvent(1, nullptr, nullptr, 0.0, 0.0);
    // The angle is in radians: 1.5 * M_PI is 270 degrees, and 360 - 270 = 90 is the hi-hat's yaw
    // counted the other way round.
    positions()->onRotateEvent(2, nullptr, nullptr, 1.5 * M_PI, 0.0);
    positions()->notifyListeners();
    // Canvas index 1 is the left stick and index 0 the right one, the reverse of the sensor order.
    // The left stick is on the current piece and loses its line; the right one keeps it.
    EXPECT_FALSE(screen->canvas()->guideLineShown(1));
    EXPECT_TRUE(screen->canvas()->guideLineShown(0));
    screenshot(QStringLiteral("onboarding_play_drum_guide_line"));
}

TEST_F(PlayDrumScreenTest, TheLastPiecesTexts)
{
    struct Case
    {
        AssignmentStepType step;
        const char* text;
        const char* button;
    };
    // The step names differ from the names on screen: lowTom is shown as the Mid Tom, and
    // lowFloorTom is the Floor Tom. As the last piece, the latter names no successor and its
    // button reads "Done".
    for (const Case& c :
         {Case{AssignmentStepType::lowTom,
               "You have learned how to play the Mid Tom. Press next to learn the Floor Tom.", "Next"},
          Case{AssignmentStepType::lowFloorTom, "You have learned how to play all the drums and cymbals.",
               "Done"}})
    {
        ASSERT_NO_FATAL_FAILURE(walkTo(c.step));
        OnboardingPlayDrumScreen* screen = openExercise();
        // Read from the model instead of written out, so each row plays whatever note the kit
        // gives its piece.
        const int note = positions()->personalisationNote;
        hit(note, true, 8);
        hit(note, false, 8);
        ASSERT_TRUE(screen->finished());
        EXPECT_EQ(screen->bottom()->text().toStdString(), c.text);
        EXPECT_EQ(screen->bottom()->nextButton()->title().toStdString(), c.button);
        // Only the pieces up to the current one are drawn.
        EXPECT_EQ(screen->canvas()->items().size(), PlayDrumPiece::indexOf(c.step) + 1);
        // Closes this exercise before the next row sets up the walk again, so two of them are
        // never open together.
        navigator()->popToFirst();
        ASSERT_TRUE(flushEvents());
    }
}

TEST_F(PlayDrumScreenTest, WithoutACurrentPieceTheCanvasIsEmpty)
{
    // walkTo() is left out on purpose, so there is no current piece. The screen still has to open:
    // the title keeps its fixed words with no name after them, and the bars have no picture.
    OnboardingPlayDrumScreen* screen = openExercise();
    EXPECT_EQ(screen->currentPiece(), nullptr);
    EXPECT_TRUE(screen->canvas()->items().isEmpty());
    EXPECT_EQ(screen->bottom()->title(), QStringLiteral("Play the "));
    EXPECT_TRUE(screen->bottom()->barPicture(true).isEmpty());
    EXPECT_TRUE(screen->bottom()->barPicture(false).isEmpty());
}

TEST_F(PlayDrumScreenTest, NextMovesTheWalkOnAndCloses)
{
    ASSERT_NO_FATAL_FAILURE(walkTo(AssignmentStepType::snare));
    OnboardingPlayDrumScreen* screen = openExercise();
    EXPECT_EQ(navigator()->routeCount(), 2);
    hit(38, true, 8);
    hit(38, false, 8);
    screen->onNext();
    ASSERT_NE(assignment()->currentDrumKit(), nullptr);
    // The walk and the note have moved on by the time onNext() returns, while the page may still
    // be closing, so only the route count is waited for.
    EXPECT_EQ(assignment()->currentDrumKit()->step, AssignmentStepType::hiHat);
    EXPECT_EQ(positions()->personalisationNote, int(assignment()->currentDrumKit()->item.midiNote));
    EXPECT_TRUE(waitFor([this] { return navigator()->routeCount() == 1; }));

    // Past the floor tom there is no piece left: the note falls back to 38.
    ASSERT_NO_FATAL_FAILURE(walkTo(AssignmentStepType::lowFloorTom));
    screen = openExercise();
    // No hit was played here: onNext() does not ask whether the exercise is finished.
    screen->onNext();
    EXPECT_EQ(assignment()->currentDrumKit(), nullptr);
    EXPECT_EQ(positions()->personalisationNote, 38);
}

TEST_F(PlayDrumScreenTest, TheWalkThroughShowsEachPieceThenTheClosingPage)
{
    // Starting at the second-to-last piece keeps the walk short: the Mid Tom, the Floor Tom, then
    // the closing page.
    ASSERT_NO_FATAL_FAILURE(walkTo(AssignmentStepType::lowTom));
    PushOptions options;
    options.animated = false;
    KadenzoNavigator::push(navigator(), OnboardingRoutes::drumKitItemExplanation(models(), systemClock()),
                           options);
    ASSERT_TRUE(flushEvents());
    const auto shownPiece = [this]
    {
        auto* player = navigator()->currentPage()->findChild<DrumKitSamplePlayer*>();
        // -1 stands for a page without a sample player, so the lambda can be polled while pages
        // change.
        return player ? int(player->pieceType()) : -1;
    };
    EXPECT_EQ(shownPiece(), int(DrumKitExplanationItemType::midTom));
    const auto finishExercise = [this]
    {
        auto* button =
            navigator()->currentPage()->findChild<KadenzoButton*>(QStringLiteral("letsPlayButton"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
        ASSERT_TRUE(waitFor(
            [this] { return navigator()->currentPage()->objectName() == "OnboardingPlayDrumScreen"; }));
        ASSERT_TRUE(settleAnimations(*navigator())); // the exercise is in before it moves on
        // The cast is unchecked and relies on the object name waited for above; on another page it
        // would be undefined behaviour.
        static_cast<OnboardingPlayDrumScreen*>(navigator()->currentPage())->onNext();
    };
    finishExercise();
    ASSERT_TRUE(waitFor(
        [this] { return navigator()->currentPage()->objectName() == "DrumKitItemExplanationScreen"; }));
    // The explanation pages of both pieces share one object name, so the wait above cannot tell
    // them apart and the piece itself has to be polled.
    EXPECT_TRUE(waitFor([&] { return shownPiece() == int(DrumKitExplanationItemType::floorTom); }));
    finishExercise();
    EXPECT_TRUE(
        waitFor([this] { return navigator()->currentPage()->objectName() == "ExploreCoursesScreen"; }));
}

TEST_F(PlayDrumScreenTest, OnlyTheCurrentPiecePulsesOnItsNote)
{
    ASSERT_NO_FATAL_FAILURE(walkTo(AssignmentStepType::snare));
    OnboardingPlayDrumScreen* screen = openExercise();
    TopDownDrumItem* snare = nullptr;
    for (TopDownDrumItem* item : screen->canvas()->items())
    {
        if (item->isCurrent())
        {
            snare = item;
        }
    }
    ASSERT_NE(snare, nullptr);
    double peak = 0.0;
    // The peak is gathered from the signal because polling could miss the short top of the pulse.
    // The connection has to be made before the note is played.
    QObject::connect(snare, &TopDownDrumItem::changed, [&] { peak = std::max(peak, snare->pulse()); });
    models().get<NotesModel>()->handleNoteOn(QStringLiteral("VX2"), 9, 38, 64.0, 0.0);
    // The highest step drawn may fall just short of the top of 0.5, so 0.49 is enough here, while
    // the next check makes sure the pulse does not go beyond 0.5.
    EXPECT_TRUE(waitFor([&] { return peak >= 0.49; }));
    EXPECT_LE(peak, 0.5);
    EXPECT_TRUE(waitFor([&] { return snare->pulse() == 0.0; }));
}

TEST_F(PlayDrumScreenTest, TheConfettiStarFollowsItsOutline)
{
    // The points lie around (10, 10), each turned by a further 36 degrees, at radius 10 outside
    // and 4 inside. The first inner point is thus about (13.24, 12.35), and the next outer one has
    // x = 10 + 10 * cos 72° = 13.09.
    const QPainterPath star = ConfettiController::starPath(QSizeF(20, 10));
    // From (width, h) through five inner and four more outer points, closed
    // back at the start (the first outer point is the start itself).
    EXPECT_EQ(star.elementCount(), 11);
    EXPECT_EQ(QPointF(star.elementAt(0)), QPointF(20, 10));
    EXPECT_NEAR(star.elementAt(1).x, 10 + 4 * std::cos(M_PI / 5), 1e-9);
    EXPECT_NEAR(star.elementAt(1).y, 10 + 4 * std::sin(M_PI / 5), 1e-9);
    EXPECT_NEAR(star.elementAt(2).x, 10 + 10 * std::cos(2 * M_PI / 5), 1e-9);
    EXPECT_EQ(QPointF(star.elementAt(10)), QPointF(20, 10));
    // Emission stops at the end of the controller's time; the flight goes on.
    ConfettiController confetti(10000);
    confetti.play();
    const int first = int(confetti.particles().size());
    EXPECT_EQ(first, 15);
    // One millisecond past the controller's 10000, so nothing new is emitted: the count can stay
    // at 15 or fall as particles vanish, but not rise. At least one must be left for front()
    // below.
    confetti.step(10001);
    EXPECT_LE(confetti.particles().size(), first);
    EXPECT_GT(confetti.particles().front().velocity.y(), -20.0);
    confetti.stop();
}

} // namespace
} // namespace kadenzo::test

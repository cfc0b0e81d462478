// The drum-kit explanation: the markers over the kit, the dialog a marker
// opens and its sample player against the fake native library, on the
// test's clock.
#include "shell_fixture.h"

#include "app_screen_factory.h"
#include "kadenzo_app.h"

#include "models/provider/model_registry.h"
#include "models/state/assignment_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/position_model.h"
#include "models/state/sample_model.h"
#include "screens/onboarding/drum_kit_explanation_screen.h"
#include "screens/onboarding/explore_courses_screen.h"
#include "screens/onboarding/onboarding_flow.h"
#include "services/kadenzo_interop.h"
#include "support/manual_clock.h"
#include "utils/context/app_context.h"
#include "widgets/audio_settings/sample_progress_track.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/drum_kit/drum_kit_widget.h"
#include "widgets/drum_kit_explanation/drum_kit_explanation_dialog.h"
#include "widgets/drum_kit_explanation/drum_kit_explanation_item_widget.h"
#include "widgets/drum_kit_explanation/drum_kit_sample_player.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"
#include "widgets/tooltip/tooltip_player_dialog.h"
#include "widgets/tooltip/tooltip_widget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

namespace kadenzo::test
{
namespace
{

// Starts the app on a manual clock and offers helpers that open the walk-through, press a marker
// and read what the fake library was asked to do. A test notes fake.calls().size() before an
// action and then compares only the calls made from that index on, so calls from the start-up do
// not disturb it.
class KitExplanationTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        // The app's own timers run on the test's clock too: the start sends
        // the volumes a second time a second after the first.
        shellClock = &clock;
        ASSERT_TRUE(start(QSize(1000, 800)));
        ASSERT_TRUE(fake.post({QStringLiteral("setupComplete")}));
        ASSERT_TRUE(waitFor([this] { return app->interop().sender().isReady(); }));
        // Lets the start's repeated volume sending come due here. Left pending, it would fire at a
        // test's own clock.advance(1000) and add a setVolume to the exact lists that
        // playbackCalls() is compared with.
        clock.advance(1000);
    }
    SampleModel& samples() { return *models().get<SampleModel>(); }
    void openWalkThrough()
    {
        // The last argument chooses the standalone form; false gives the form used within the
        // guide, with Skip and Continue.
        open(OnboardingRoutes::drumKitExplanation(models(), clock, false));
        ASSERT_TRUE(flushEvents());
        // The page just opened holds the picture, so `markers` is good only while that page stays
        // in the navigator.
        markers = navigator()->currentPage()->findChild<DrumKitExplanationPicture*>();
        ASSERT_NE(markers, nullptr);
    }
    void pressMarker(DrumKitExplanationItemType type)
    {
        DrumKitExplanationItemWidget* marker = markers->label(type);
        // iconCentre() is in the coordinates of the marker's parent, while mouseClick() wants a
        // point within the marker, so the marker's position is taken off first.
        const QPoint icon = (marker->iconCentre() - marker->pos()).toPoint();
        QTest::mouseClick(marker, Qt::LeftButton, {}, icon);
        // This expectation does not end the test, so tests that go on to use the dialog check
        // dialog() for null themselves.
        EXPECT_TRUE(waitFor([this] { return dialog() != nullptr; }));
        EXPECT_TRUE(settleAnimations(*navigator())); // the dialog's flight and fade
    }
    void tapButton(KadenzoButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
    }
    // Looked up afresh on each call rather than kept, so a null result tells a test that the
    // dialog has gone from the navigator. Code that dereferences it, such as pressPlay(), needs
    // the dialog open.
    DrumKitExplanationDialog* dialog() { return navigator()->findChild<DrumKitExplanationDialog*>(); }
    void pressPlay()
    {
        // The click goes to the player at the place of its button, not to the button widget
        // itself. geometry() is relative to the button's parent, which is why it can be used as a
        // point within the player.
        DrumKitSamplePlayer* player = dialog()->player();
        QTest::mouseClick(player, Qt::LeftButton, {}, player->playButton()->geometry().center());
    }
    // The playback calls from `first` on.
    std::vector<std::string> playbackCalls(std::size_t first)
    {
        // Keeps order and repeats, and drops other names, so a comparison with an exact list also
        // fails on a second playSong or stopSong but not on an unrelated call.
        std::vector<std::string> names;
        for (const std::string& name : fake.callNames(first))
        {
            if (name == "sendMusicFiles" || name == "setVolume" || name == "playSong" || name == "stopSong")
            {
                names.push_back(name);
            }
        }
        return names;
    }
    const FakeCall* lastCall(const std::string& name)
    {
        // Searches from the newest call back to the start of the app, with no lower bound. To be
        // sure the result belongs to the latest action, a test first checks playbackCalls() from
        // its own index. Null means that no such call was made.
        const auto& calls = fake.calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        {
            if (it->name == name)
            {
                return &*it;
            }
        }
        return nullptr;
    }

    ManualClock clock;
    // Null until openWalkThrough() has run; it belongs to the opened page and is not deleted here.
    DrumKitExplanationPicture* markers = nullptr;
};

TEST_F(KitExplanationTest, LabelsStandAboveOrBelowTheKitByPiece)
{
    openWalkThrough();
    ASSERT_EQ(markers->labels().size(), 8);
    // The anchors below are compared unscaled, which holds only at scale 1.
    ASSERT_EQ(markers->scale(), 1.0);
    // Every label is placed from the middle of the picture's height, the
    // 455-wide stage centred in the picture; they lie on the page, above it.
    for (DrumKitExplanationItemWidget* marker : markers->labels())
    {
        EXPECT_EQ(marker->parentWidget(), navigator()->currentPage());
        const QPointF at = markers->mapTo(marker->parentWidget(), QPoint());
        // The stage's left edge within the page: half of the width left over on either side. A
        // picture 655 wide would put the 455-wide stage (655 - 455) / 2 = 100 in from the
        // picture's own left.
        const double left = at.x() + (markers->width() - DrumKitExplanationPicture::kWidth) / 2.0;
        const DrumKitExplanationItemSpec& spec = DrumKitExplanationItems::spec(marker->pieceType());
        EXPECT_NEAR(marker->markerRect().left(), left + spec.anchor.x(), 1e-6);
        // The anchor's y counts from the middle of the height, not from the top, so an anchor of
        // -40 lies 40 above the middle, while its x counts from the stage's left edge.
        EXPECT_NEAR(marker->markerRect().top(), at.y() + markers->height() / 2.0 + spec.anchor.y(), 1e-6);
        const QPolygonF label = marker->labelOutline();
        const double labelMiddle = label.boundingRect().center().y();
        // The four pieces are written out here instead of being read from the spec, so that a
        // changed aboveKit in the table is noticed.
        const bool above = marker->pieceType() == DrumKitExplanationItemType::crash ||
                           marker->pieceType() == DrumKitExplanationItemType::highTom ||
                           marker->pieceType() == DrumKitExplanationItemType::midTom ||
                           marker->pieceType() == DrumKitExplanationItemType::ride;
        EXPECT_EQ(spec.aboveKit, above);
        // Above the kit the label rises to the right of its icon; below it falls.
        EXPECT_EQ(labelMiddle < marker->iconCentre().y(), above) << int(marker->pieceType());
        // The guide's overview shows them all in orange.
        EXPECT_EQ(marker->color(), DrumKitExplanationItems::plainColor());
    }
    screenshot(QStringLiteral("onboarding_kit_markers"));
}

TEST_F(KitExplanationTest, TheKickPlaysItsSampleASecondLaterWithTheMetronomeMuted)
{
    openWalkThrough();
    pressMarker(DrumKitExplanationItemType::kick);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->pieceType(), DrumKitExplanationItemType::kick);
    screenshot(QStringLiteral("onboarding_kit_dialog"));
    // Taken once the dialog is open, so that the list holds only what the play button causes.
    const std::size_t first = fake.calls().size();
    pressPlay();
    EXPECT_EQ(samples().loadingId(), 0);
    // The press sends the sample and sets a volume at once, in this order; playSong is still
    // missing because it waits for the clock.
    EXPECT_EQ(playbackCalls(first), (std::vector<std::string>{"sendMusicFiles", "setVolume"}));
    const FakeCall* sent = lastCall("sendMusicFiles");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->values[1].integer, 0); // no vocals
    QFile kick(QString::fromUtf8(KADENZO_TEST_ASSET_DIR) + QStringLiteral("/assets/samples/kick.mp3"));
    ASSERT_TRUE(kick.open(QIODevice::ReadOnly));
    // The whole file is compared byte for byte, so a sample cut short or the sample of another
    // piece would fail.
    EXPECT_EQ(sent->values[2].bytes, kick.readAll().toStdString());
    EXPECT_EQ(sent->values[4].integer, 1);
    // The exact list above has shown one setVolume since the press, so the newest one is that call
    // and not one from the start.
    const FakeCall* volume = lastCall("setVolume");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->values[0].integer, 2);
    EXPECT_EQ(volume->values[1].real, 0.0);

    // A second press while it loads does nothing.
    pressPlay();
    // Stopping at 999 and then adding 1 fixes the delay at 1000 ms on the manual clock. The count
    // of 2 also shows that the second press sent neither the file nor the volume again.
    clock.advance(999);
    EXPECT_EQ(playbackCalls(first).size(), 2u);
    clock.advance(1);
    EXPECT_EQ(playbackCalls(first), (std::vector<std::string>{"sendMusicFiles", "setVolume", "playSong"}));
    // The same id moves from loading to playing; the two are not set together, and the button's
    // picture turns to pause.
    EXPECT_EQ(samples().playingId(), 0);
    EXPECT_FALSE(samples().loadingId().has_value());
    EXPECT_EQ(dialog()->player()->playImage(), QStringLiteral("assets/images/courses/pause-button.png"));

    // The library reports the position; the bar and the time follow.
    samples().timeUpdated({1.0, 3.0, 0.0, 0.0});
    // One second of three has been played, so the bar stands at 1/3 and the time left is 3 - 1 = 2
    // seconds, shown as -00:02.
    EXPECT_NEAR(dialog()->player()->track()->progress(), 1.0 / 3.0, 1e-9);
    EXPECT_EQ(dialog()->player()->remainingText(), QStringLiteral("-00:02"));
    screenshot(QStringLiteral("onboarding_kit_dialog_playing"));

    // Pause stops the song and empties the bar.
    pressPlay();
    EXPECT_EQ(playbackCalls(first).back(), "stopSong");
    EXPECT_FALSE(samples().playingId().has_value());
    EXPECT_EQ(dialog()->player()->track()->progress(), 0.0);
    EXPECT_EQ(dialog()->player()->remainingText(), QStringLiteral("-00:00"));
    EXPECT_EQ(dialog()->player()->playImage(), QStringLiteral("assets/images/courses/play-button.png"));
}

TEST_F(KitExplanationTest, ClosingWhilePlayingStopsTheSongQuietly)
{
    openWalkThrough();
    pressMarker(DrumKitExplanationItemType::snare);
    ASSERT_NE(dialog(), nullptr);
    pressPlay();
    clock.advance(1000);
    ASSERT_EQ(samples().playingId(), 0);
    int notified = 0;
    // Connected only after the sample plays, so the counter sees what closing does and not the
    // signals of loading and starting.
    QObject::connect(&samples(), &StateModel::changed, [&notified] { ++notified; });
    const std::size_t first = fake.calls().size();
    KadenzoButton* done = dialog()->doneButton();
    QTest::mouseClick(done, Qt::LeftButton, {}, done->boxRect().center());
    EXPECT_TRUE(waitFor([this] { return dialog() == nullptr; }));
    EXPECT_EQ(playbackCalls(first), std::vector<std::string>{"stopSong"});
    EXPECT_FALSE(samples().playingId().has_value());
    // playingId is cleared without a changed signal. Anything that listens to the model is
    // therefore not told of this stop, unlike the stop on tapping a glossary term, which does
    // signal.
    EXPECT_EQ(notified, 0);
}

TEST_F(KitExplanationTest, ClosingWhileLoadingKeepsTheSampleFromStartingLater)
{
    openWalkThrough();
    pressMarker(DrumKitExplanationItemType::ride);
    pressPlay();
    ASSERT_EQ(samples().loadingId(), 0);
    navigator()->pop();
    EXPECT_TRUE(waitFor([this] { return dialog() == nullptr; }));
    // Taken after the dialog has gone, so whatever closing itself sent is left out. What matters
    // here is whether the pending start still comes.
    const std::size_t first = fake.calls().size();
    // The full second after the press, the moment at which playSong would have been sent had the
    // dialog stayed open.
    clock.advance(1000);
    EXPECT_TRUE(playbackCalls(first).empty());
    EXPECT_FALSE(samples().playingId().has_value());
    EXPECT_FALSE(samples().loadingId().has_value());
}

TEST_F(KitExplanationTest, ASampleOfAThousandBytesShowsAToastOnly)
{
    // The app's assets in a folder of the test's own, with a short kick.
    QTemporaryDir assets;
    const QString samplesFolder = assets.filePath(QStringLiteral("assets/samples"));
    ASSERT_TRUE(QDir().mkpath(samplesFolder));
    QFile shortKick(samplesFolder + QStringLiteral("/kick.mp3"));
    ASSERT_TRUE(shortKick.open(QIODevice::WriteOnly));
    // Exactly 1000 bytes, the largest size that is still refused: a sample must be longer than
    // that to play.
    shortKick.write(QByteArray(1000, 'x'));
    // Closing writes the buffered bytes out, so the player finds all 1000 of them on disk.
    shortKick.close();
    // The assets path is shared by the whole app, so it is kept here and put back as soon as
    // playPause() returns. That is early enough only because the sample is read within that call.
    const QString previous = appContext().assetsPath;
    appContext().assetsPath = assets.path();
    // The player is pushed as a page of its own, without the dialog and without animation, so
    // playPause() can be called on it directly.
    auto* player = new DrumKitSamplePlayer(DrumKitExplanationItemType::kick, clock);
    PushOptions options;
    options.animated = false;
    KadenzoNavigator::push(navigator(), player, options);
    ASSERT_TRUE(flushEvents());
    const std::size_t first = fake.calls().size();
    int notified = 0;
    QObject::connect(&samples(), &StateModel::changed, [&notified] { ++notified; });
    player->playPause();
    appContext().assetsPath = previous;
    EXPECT_TRUE(playbackCalls(first).empty());
    // Loading has begun and been given up again within the call. As only the beginning is
    // signalled, the count below is 1 and not 2.
    EXPECT_FALSE(samples().loadingId().has_value());
    EXPECT_EQ(notified, 1); // the start of loading only
    EXPECT_NE(app->app()->findChild<KadenzoToastWidget*>(), nullptr);
    // Shows that the refused sample left no delayed start behind.
    clock.advance(1000);
    EXPECT_TRUE(playbackCalls(first).empty());
}

TEST_F(KitExplanationTest, AHiddenMarkerIgnoresPressesEvenWhileFading)
{
    openWalkThrough();
    DrumKitExplanationItemWidget* marker = markers->label(DrumKitExplanationItemType::hiHat);
    int pressed = 0;
    QObject::connect(marker, &DrumKitExplanationItemWidget::pressed, [&pressed] { ++pressed; });
    // Hiding starts a fade, so for a while the marker can still be seen. Presses must be refused
    // from this call on, not from the end of the fade.
    marker->setMarkerHidden(true);
    EXPECT_GT(marker->opacity(), 0.0); // still fading out
    const QPoint icon = (marker->iconCentre() - marker->pos()).toPoint();
    QTest::mouseClick(marker, Qt::LeftButton, {}, icon);
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(waitFor([marker] { return marker->opacity() == 0.0; }));
    marker->setMarkerHidden(false);
    EXPECT_TRUE(waitFor([marker] { return marker->opacity() == 1.0; }));
    // The same click at the same point counts once the marker is shown again. This proves that the
    // earlier click was aimed properly and was ignored because the marker was hidden.
    QTest::mouseClick(marker, Qt::LeftButton, {}, icon);
    EXPECT_EQ(pressed, 1);
}

TEST_F(KitExplanationTest, EveryBundledSampleIsLongerThanAThousandBytes)
{
    for (const DrumKitExplanationItemType type : DrumKitExplanationItems::all())
    {
        const QString path = QString::fromUtf8(KADENZO_TEST_ASSET_DIR) + QLatin1Char('/') +
                             DrumKitExplanationItems::spec(type).sample;
        // A sample of 1000 bytes or fewer would bring up the toast instead of playing. QFileInfo
        // gives size 0 for a file that does not exist, so a missing sample fails here too.
        EXPECT_GT(QFileInfo(path).size(), 1000) << path.toStdString();
    }
}

// --- The kit overview and the piece screens --------------------------------

class KitOverviewTest : public KitExplanationTest
{
protected:
    AssignmentModel& assignment() { return *models().get<AssignmentModel>(); }
    PositionModel& positions() { return *models().get<PositionModel>(); }
    DrumKitModel& kit() { return *models().get<DrumKitModel>(); }
    template <typename Screen> Screen* topScreen()
    {
        // Null when the top page is of another type, so a test that casts after a navigation also
        // learns whether the right screen opened.
        return qobject_cast<Screen*>(navigator()->currentPage());
    }
    void tap(QWidget* widget, QPoint at = {})
    {
        // Without a point the middle is clicked. QPoint(0, 0) counts as null as well, so a tap on
        // that very corner cannot be asked for through this helper.
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
    }
    // The walk set up and moved on to `step`.
    void walkTo(AssignmentStepType step)
    {
        // The setup answers through a future and has to be finished before the walk can be
        // stepped.
        QFuture<void> ready = assignment().setupDrumKits(&kit());
        ASSERT_TRUE(waitFor([&ready] { return ready.isFinished(); }));
        assignment().nextAssignment();
        // Ends either at the wanted step or when the walk has no current piece left. The check
        // after the loop turns the second case into a failure instead of a null pointer in the
        // test.
        while (assignment().currentDrumKit() && assignment().currentDrumKit()->step != step)
        {
            assignment().nextAssignment();
        }
        ASSERT_NE(assignment().currentDrumKit(), nullptr);
    }
};

TEST_F(KitOverviewTest, TheGuideFormSkipsToTheCourseSuggestionAndTheStandaloneFormEndsWithDone)
{
    for (const bool standalone : {false, true})
    {
        SCOPED_TRACE(standalone);
        // Switched on beforehand, so that finding it off after the screen opens shows that the
        // screen did it.
        kit().toggleFingerDrummingWithValue(true);
        open(OnboardingRoutes::drumKitExplanation(models(), clock, standalone));
        ASSERT_TRUE(flushEvents());
        auto* screen = topScreen<DrumKitExplanationScreen>();
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(kit().fingerDrummingEnabled()); // switched off as it is made
        EXPECT_EQ(screen->scaffold()->titleLabel()->text(), QStringLiteral("Getting Started"));
        EXPECT_EQ(screen->scaffold()->leadingControl(), nullptr);
        EXPECT_EQ(screen->picture()->labels().size(), 8);
        for (DrumKitExplanationItemWidget* label : screen->picture()->labels())
        {
            EXPECT_EQ(label->color(), standalone ? DrumKitExplanationItems::spec(label->pieceType()).color
                                                 : DrumKitExplanationItems::plainColor());
        }
        PressableText* skip = screen->scaffold()->rightItem();
        if (standalone)
        {
            EXPECT_EQ(skip, nullptr);
            EXPECT_EQ(screen->bottomButton()->title(), QStringLiteral("Done"));
            EXPECT_EQ(screen->bottomButton()->buttonStyle(), KadenzoButtonStyle::secondary);
            screenshot(QStringLiteral("kit_overview_standalone"));
            tapButton(screen->bottomButton());
            // One route is what lies beneath the overview: Done closes it and opens nothing else.
            EXPECT_TRUE(waitFor([this] { return navigator()->routeCount() == 1; }));
        }
        else
        {
            ASSERT_NE(skip, nullptr);
            EXPECT_EQ(skip->text(), QStringLiteral("Skip"));
            EXPECT_EQ(screen->bottomButton()->title(), QStringLiteral("Continue"));
            tap(skip);
            ASSERT_TRUE(waitFor([this] { return top() == ExploreCoursesScreen::kLocation; }));
            EXPECT_FALSE(topScreen<ExploreCoursesScreen>()->whatsNext());
            // Two routes are the first page and the course suggestion. Had the suggestion been
            // pushed over the overview, there would be three.
            EXPECT_EQ(navigator()->routeCount(), 2); // in the overview's place
            // Takes the suggestion away so that the standalone round starts from the first page
            // again.
            navigator()->popToFirst();
            ASSERT_TRUE(flushEvents());
        }
        // Closing does not switch finger drumming back on.
        EXPECT_FALSE(kit().fingerDrummingEnabled());
    }
}

TEST_F(KitOverviewTest, TheTopLeftCornerClosesEitherScreen)
{
    for (const bool piece : {false, true})
    {
        SCOPED_TRACE(piece);
        open(piece ? OnboardingRoutes::drumKitItemExplanation(models(), clock)
                   : OnboardingRoutes::drumKitExplanation(models(), clock, false));
        ASSERT_TRUE(flushEvents());
        QWidget* page = navigator()->currentPage();
        QWidget* target = page->findChild<QWidget*>(QStringLiteral("closeTarget"));
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->geometry(), QRect(0, 0, 44, 44));
        // Nothing lies over it.
        EXPECT_EQ(page->childAt(QPoint(22, 22)), target);
        tap(target);
        EXPECT_TRUE(waitFor([this] { return navigator()->routeCount() == 1; }));
    }
}

TEST_F(KitOverviewTest, ContinueKeepsTheCurrentPieceAndLeavingResetsTheWalk)
{
    // The assertions in walkTo() return from that helper only, so this wrapper is needed to stop
    // the test. Without it a failed walk would go on to a null current piece.
    ASSERT_NO_FATAL_FAILURE(walkTo(AssignmentStepType::lowTom));
    // Holding the piece itself keeps it at hand after the screens have gone, so the end of the
    // test can see what the reset did to it.
    const std::shared_ptr<AssignmentDrumKit> lowTom = assignment().currentDrumKit();
    // A trace for the reset to wipe out: with nothing assigned, the empty notes at the end would
    // prove nothing.
    lowTom->assignedNotes.insert(AssignmentStepType::lowTom, 47);
    open(OnboardingRoutes::drumKitExplanation(models(), clock, false));
    ASSERT_TRUE(flushEvents());
    // Set to a known value so that the note found later must come from Continue.
    positions().personalisationNote = 0;
    tapButton(topScreen<DrumKitExplanationScreen>()->bottomButton());
    ASSERT_TRUE(waitFor([this] { return top() == QStringLiteral("DrumKitItemExplanationScreen"); }));
    EXPECT_EQ(navigator()->routeCount(), 3); // over the overview
    EXPECT_EQ(assignment().currentDrumKit(), lowTom);
    EXPECT_TRUE(positions().usePointedPad);
    EXPECT_EQ(positions().personalisationNote, int(lowTom->item.midiNote));
    auto* screen = topScreen<DrumKitItemExplanationScreen>();
    // The kit's Low Tom is explained by the entry called midTom; the title on the button still
    // uses the kit's own name.
    EXPECT_EQ(screen->pieceType(), DrumKitExplanationItemType::midTom);
    EXPECT_EQ(screen->playButton()->title(), QStringLiteral("Let's play the Low Tom"));
    EXPECT_EQ(screen->labelsHidden(), false);
    // The kit's picture is decoded after the screen opens, so the screenshot waits for it.
    ASSERT_TRUE(waitFor([screen] { return screen->picture()->kit()->decoded(); }));
    screenshot(QStringLiteral("kit_piece_screen"));

    // The overview beneath resets the walk when it goes.
    navigator()->popToFirst();
    ASSERT_TRUE(flushEvents());
    EXPECT_TRUE(lowTom->assignedNotes.isEmpty());
    // The piece went in at step lowTom and comes out at snare, so the reset changes the piece
    // objects themselves and does not just drop them.
    EXPECT_EQ(lowTom->step, AssignmentStepType::snare);
}

TEST_F(KitOverviewTest, ThePieceScreenHidesItsLabelsAfter300Milliseconds)
{
    open(OnboardingRoutes::drumKitItemExplanation(models(), clock));
    ASSERT_TRUE(flushEvents());
    auto* screen = topScreen<DrumKitItemExplanationScreen>();
    ASSERT_NE(screen, nullptr);
    const QList<DrumKitExplanationItemWidget*>& labels = screen->picture()->labels();
    // The overview has eight labels; this screen has no kick label, which leaves seven.
    ASSERT_EQ(labels.size(), 7);
    for (DrumKitExplanationItemWidget* label : labels)
    {
        EXPECT_NE(label->pieceType(), DrumKitExplanationItemType::kick);
        EXPECT_EQ(label->color(), DrumKitExplanationItems::plainColor());
    }
    // The labels are still shown at 299 ms and hidden at 300, which fixes the delay to the
    // millisecond on the manual clock.
    clock.advance(299);
    EXPECT_FALSE(screen->labelsHidden());
    EXPECT_FALSE(labels.first()->markerHidden());
    clock.advance(1);
    EXPECT_TRUE(screen->labelsHidden());
    for (DrumKitExplanationItemWidget* label : screen->picture()->labels())
    {
        EXPECT_TRUE(label->markerHidden());
    }
    // Nothing of the walk is current: the kit's snare, singled out.
    ASSERT_TRUE(screen->currentItem().has_value());
    EXPECT_EQ(screen->currentItem()->name, QStringLiteral("Snare"));
    EXPECT_EQ(screen->pieceType(), DrumKitExplanationItemType::snare);
    EXPECT_LE(screen->descriptionBox()->height(), DrumKitItemExplanationScreen::kDescriptionHeight);
    // Above the small height and at most the full one, so in this window the taller form of the
    // description is in use.
    EXPECT_GT(screen->descriptionBox()->height(), DrumKitItemExplanationScreen::kSmallDescriptionHeight);
    EXPECT_EQ(screen->picture()->scale(), 1.0);
}

TEST_F(KitOverviewTest, LeavingThePieceScreenStopsItsSample)
{
    struct Case
    {
        int waitMs; // 1000: playing; 0: still loading
    };
    for (const Case c : {Case{1000}, Case{0}})
    {
        SCOPED_TRACE(c.waitMs);
        open(OnboardingRoutes::drumKitItemExplanation(models(), clock));
        ASSERT_TRUE(flushEvents());
        DrumKitSamplePlayer* player = topScreen<DrumKitItemExplanationScreen>()->player();
        QTest::mouseClick(player, Qt::LeftButton, {}, player->playButton()->geometry().center());
        // Advancing by 0 leaves the delayed start pending, while 1000 brings it about, so the same
        // steps cover both states.
        clock.advance(c.waitMs);
        ASSERT_TRUE(samples().playingId() || samples().loadingId());
        int notified = 0;
        const auto connection =
            QObject::connect(&samples(), &StateModel::changed, [&notified] { ++notified; });
        const std::size_t first = fake.calls().size();
        navigator()->pop();
        ASSERT_TRUE(waitFor([this] { return navigator()->routeCount() == 1; }));
        ASSERT_TRUE(flushEvents());
        // The counter is a local of this round and the handler holds a reference to it. Left
        // connected, the handler would write to a variable that no longer exists when the next
        // round's sample changes the model.
        QObject::disconnect(connection);
        // stopSong is sent in both cases, even when the song had not been started yet.
        EXPECT_EQ(playbackCalls(first), std::vector<std::string>{"stopSong"});
        EXPECT_FALSE(samples().playingId().has_value());
        EXPECT_FALSE(samples().loadingId().has_value());
        EXPECT_EQ(notified, 0);
        // A new index, as the stopSong of leaving would otherwise be counted among the calls that
        // must not come.
        const std::size_t afterLeaving = fake.calls().size();
        clock.advance(1000); // a start that was due does not come
        EXPECT_TRUE(playbackCalls(afterLeaving).empty());
    }
}

// A kit of the given item names.
class ItemsDrumKitModel : public DrumKitModel
{
public:
    explicit ItemsDrumKitModel(const QStringList& names)
    {
        // Ids count up from 1 in the order of the names, so two items stay distinct even if their
        // names are equal.
        std::int64_t id = 1;
        for (const QString& name : names)
        {
            DrumKitItem item;
            item.name = name;
            item.id = id++;
            m_items.push_back(item);
        }
    }
    const std::vector<DrumKitItem>& drumKitItems() const override { return m_items; }

private:
    std::vector<DrumKitItem> m_items;
};

TEST(KitExplanationPieceTest, AKitItemIsExplainedByItsKindAndAnUnknownOneAsTheSnare)
{
    // Low Floor Tom holds the words of Low Tom and must still give the floor tom. Names of no
    // known kind, and the empty name, fall back to the snare.
    const std::pair<const char*, DrumKitExplanationItemType> cases[] = {
        {"Crash 1", DrumKitExplanationItemType::crash},
        {"HiHat", DrumKitExplanationItemType::hiHat},
        {"Snare", DrumKitExplanationItemType::snare},
        {"Kick", DrumKitExplanationItemType::kick},
        {"Hi Tom", DrumKitExplanationItemType::highTom},
        {"Low Tom", DrumKitExplanationItemType::midTom},
        {"Low Floor Tom", DrumKitExplanationItemType::floorTom},
        {"Ride", DrumKitExplanationItemType::ride},
        {"Cowbell", DrumKitExplanationItemType::snare},
        {"", DrumKitExplanationItemType::snare},
    };
    for (const auto& [name, type] : cases)
    {
        DrumKitItem item;
        item.name = QString::fromUtf8(name);
        EXPECT_EQ(DrumKitExplanationItems::typeOf(item), type) << name;
    }
}

TEST(KitExplanationPieceTest, WithoutACurrentPieceTheSnareElseTheFirstItemIsExplained)
{
    struct Case
    {
        QStringList kit;
        std::optional<QString> explained;
    };
    // In the first kit the snare is neither the first item nor the first whose name begins with
    // Snare, so the whole name decides. The second has no snare and gives its first item, Cowbell;
    // an empty kit gives nothing.
    const Case cases[] = {
        {{QStringLiteral("Kick"), QStringLiteral("Snare Rim"), QStringLiteral("Snare")},
         QStringLiteral("Snare")},
        {{QStringLiteral("Cowbell"), QStringLiteral("Kick")}, QStringLiteral("Cowbell")},
        {{}, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kit.join(QLatin1Char(',')).toStdString());
        ItemsDrumKitModel kit(c.kit);
        // The null pointer stands for a walk without a current piece.
        const std::optional<DrumKitItem> item = DrumKitItemExplanationScreen::itemToExplain(nullptr, &kit);
        ASSERT_EQ(item.has_value(), c.explained.has_value());
        if (item)
        {
            EXPECT_EQ(item->name, *c.explained);
        }
    }
}

// In a window 375 wide (and tall enough to be laid out as it is).
class NarrowKitOverviewTest : public KitExplanationTest
{
protected:
    // Takes the place of the base SetUp rather than adding to it: the library is not reported as
    // set up and shellClock is not set. The test below looks at layout only and plays nothing.
    void SetUp() override { ASSERT_TRUE(start(QSize(375, 760))); }
};

TEST_F(NarrowKitOverviewTest, ThePictureIsDrawnAtFourFifthsAndTheDescriptionIsShorter)
{
    open(OnboardingRoutes::drumKitExplanation(models(), clock, false));
    ASSERT_TRUE(flushEvents());
    auto* overview = qobject_cast<DrumKitExplanationScreen*>(navigator()->currentPage());
    ASSERT_NE(overview, nullptr);
    DrumKitExplanationPicture* picture = overview->picture();
    EXPECT_EQ(picture->scale(), 0.8);
    // 299 x 0.8 is 239.2, which comes to 239 whole pixels; the width is exact.
    EXPECT_EQ(picture->kit()->size(), QSize(364, 239)); // 455 x 299 at 0.8
    DrumKitExplanationItemWidget* crash = picture->label(DrumKitExplanationItemType::crash);
    const DrumKitExplanationItemSpec& spec = DrumKitExplanationItems::spec(DrumKitExplanationItemType::crash);
    // About the picture's centre.
    const QPointF at = picture->mapTo(crash->parentWidget(), QPoint());
    // The anchor's x counts from the stage's left edge, so half of 455, 227.5, is taken off before
    // scaling. An anchor at 27.5 is 200 left of the centre at full size and 160 at 0.8. The y
    // already counts from the middle and is only scaled.
    EXPECT_NEAR(crash->markerRect().left(), at.x() + picture->width() / 2.0 + 0.8 * (spec.anchor.x() - 227.5),
                1e-6);
    EXPECT_NEAR(crash->markerRect().top(), at.y() + picture->height() / 2.0 + 0.8 * spec.anchor.y(), 1e-6);
    screenshot(QStringLiteral("kit_overview_narrow"));

    open(OnboardingRoutes::drumKitItemExplanation(models(), clock));
    ASSERT_TRUE(flushEvents());
    auto* piece = qobject_cast<DrumKitItemExplanationScreen*>(navigator()->currentPage());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->descriptionBox()->height(), DrumKitItemExplanationScreen::kSmallDescriptionHeight);
    EXPECT_EQ(piece->picture()->scale(), 0.8);
}

// --- The glossary text's taps -------------------------------------------------

// A kit model whose selection of a kit the test answers.
class AnsweredDrumKitModel : public DrumKitModel
{
public:
    QFuture<void> loadSelectedDrumKit(int index, UserModel*, NotesModel*, PositionModel*,
                                      bool animated) override
    {
        // Only notes the request; no kit is selected. The caller's future stays open until the
        // test completes or fails `pending`.
        loads.append({index, animated});
        // Each call gets a new completer, so `pending` answers the latest request only.
        pending = Completer<void>();
        return pending.future();
    }
    QList<std::pair<int, bool>> loads;
    Completer<void> pending;
};

class GlossaryTapTest : public KitExplanationTest
{
protected:
    void SetUp() override
    {
        StartupModelFactories factories;
        factories.drumKitModel = [this]
        {
            auto model = std::make_unique<AnsweredDrumKitModel>();
            // The app takes ownership of the model, so this pointer is a borrowed one, set when
            // start() calls the factory and usable while the app keeps the model.
            kitModel = model.get();
            return model;
        };
        ASSERT_TRUE(start(QSize(1000, 800), true, factories));
        ASSERT_TRUE(fake.post({QStringLiteral("setupComplete")}));
        ASSERT_TRUE(waitFor([this] { return app->interop().sender().isReady(); }));
    }
    TooltipWidget* showText(const QString& text)
    {
        // A single entry, so the word snare is the one term that the tests' texts can contain.
        const QList<Tooltip> glossary{{7, QStringLiteral("Snare"), QStringLiteral("snare.mp3")}};
        TooltipWidget::Services services;
        services.clock = &clock;
        // Passes the button's request on to the real openDrumKitOverview(), together with the
        // callback for its closing, so the test runs the whole way from text to overview.
        services.kitOverview = [this](QWidget* context, std::function<void()> closed)
        { openDrumKitOverview(context, clock, std::move(closed)); };
        auto* widget = new TooltipWidget(glossary, text, false, std::move(services));
        auto* page = new QWidget();
        page->setObjectName(QStringLiteral("coursePage"));
        widget->setParent(page);
        widget->setGeometry(16, 16, 360, widget->heightForWidth(360));
        open(page);
        EXPECT_TRUE(flushEvents());
        return widget;
    }
    TooltipPlayerDialog* player() { return navigator()->findChild<TooltipPlayerDialog*>(); }

    AnsweredDrumKitModel* kitModel = nullptr;
};

TEST_F(GlossaryTapTest, ATermStopsAPlayingSampleBeforeItsPlayerOpensAndAgainAfterItCloses)
{
    TooltipWidget* text = showText(QStringLiteral("Hit the snare twice."));
    int term = -1;
    // tapTerm() takes an index into all segments, plain text included, so the term's place has to
    // be searched for. -1 means that the text was not split at the term.
    for (int i = 0; i < text->segments().segments.size(); ++i)
    {
        if (text->segments().segments[i].kind == GlossarySegment::Kind::term)
        {
            term = i;
        }
    }
    ASSERT_GE(term, 0);
    samples().startLoading(0);
    samples().startPlaying(0);
    // Whether the player was there when the sample stopped.
    QList<bool> playerShownAtStop;
    QObject::connect(&samples(), &StateModel::changed,
                     [&]
                     {
                         // Notes, at each change that leaves nothing playing, whether the player
                         // is already there. A single false then shows one stop, made before the
                         // player opened.
                         if (!samples().playingId())
                         {
                             playerShownAtStop.append(player() != nullptr);
                         }
                     });
    std::size_t first = fake.calls().size();
    text->tapTerm(term);
    ASSERT_TRUE(waitFor([this] { return player() != nullptr; }));
    EXPECT_EQ(playbackCalls(first), std::vector<std::string>{"stopSong"});
    // Has to be read before the next startLoading(), which signals a change with nothing playing
    // and so would add another entry.
    EXPECT_EQ(playerShownAtStop, QList<bool>{false});

    // The entry's example plays; closing the player stops it.
    samples().startLoading(0);
    samples().startPlaying(0);
    first = fake.calls().size();
    // The button is clicked where it stands, so the opening animation has to be over first.
    ASSERT_TRUE(settleAnimations(*navigator()));
    tapButton(player()->doneButton());
    ASSERT_TRUE(waitFor([this] { return player() == nullptr; }));
    EXPECT_EQ(playbackCalls(first), std::vector<std::string>{"stopSong"});
    EXPECT_FALSE(samples().playingId().has_value());

    // Nothing playing: nothing to stop.
    first = fake.calls().size();
    text->tapTerm(term);
    ASSERT_TRUE(waitFor([this] { return player() != nullptr; }));
    EXPECT_TRUE(playbackCalls(first).empty());
}

TEST_F(GlossaryTapTest, TheKitButtonSelectsTheFirstKitThenOpensTheOverviewWithoutFingerDrumming)
{
    struct Case
    {
        bool fingerDrumming;
        bool loadFails;
    };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}})
    {
        SCOPED_TRACE(testing::Message() << c.fingerDrumming << c.loadFails);
        // The model lives through all the rounds, so without this the second round would find two
        // requests in the list.
        kitModel->loads.clear();
        kitModel->toggleFingerDrummingWithValue(c.fingerDrumming);
        TooltipWidget* text = showText(QStringLiteral("Before you start:[BUTTON]Then tap a label."));
        auto* button = text->findChild<KadenzoButton*>(QStringLiteral("drumKitOverviewButton"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->title(), QStringLiteral("This is your drum kit"));
        tapButton(button);
        // The first kit, not animated, before anything opens.
        EXPECT_EQ(kitModel->loads, (QList<std::pair<int, bool>>{{0, false}}));
        // With the load still unanswered and the events handled, the course page stays on top and
        // finger drumming is untouched: both wait for the answer.
        ASSERT_TRUE(flushEvents());
        EXPECT_EQ(top(), QStringLiteral("coursePage"));
        EXPECT_EQ(kitModel->fingerDrummingEnabled(), c.fingerDrumming);
        if (c.loadFails)
        {
            // A failed load does not keep the overview from opening; the checks that follow are
            // the same for both answers.
            kitModel->pending.fail(std::make_exception_ptr(std::runtime_error("not stored")));
        }
        else
        {
            kitModel->pending.complete();
        }
        ASSERT_TRUE(waitFor([this] { return top() == QStringLiteral("DrumKitExplanationScreen"); }));
        auto* overview = qobject_cast<DrumKitExplanationScreen*>(navigator()->currentPage());
        EXPECT_TRUE(overview->standalone());
        EXPECT_FALSE(kitModel->fingerDrummingEnabled());
        // One picture is enough, so it is taken only in the first of the three cases.
        if (!c.loadFails && c.fingerDrumming)
        {
            screenshot(QStringLiteral("kit_overview_from_text"));
        }
        tapButton(overview->bottomButton());
        ASSERT_TRUE(waitFor([this] { return top() == QStringLiteral("coursePage"); }));
        // Opened from the text, the overview gives finger drumming back its earlier value when it
        // closes, on or off. Opened directly, as in the overview tests, it leaves it off.
        EXPECT_EQ(kitModel->fingerDrummingEnabled(), c.fingerDrumming);
        navigator()->popToFirst();
        ASSERT_TRUE(flushEvents());
    }
}

} // namespace
} // namespace kadenzo::test

// The practice screen on a navigator, offscreen: the session models on the
// fake native library, the loops stored from and progress reset on the
// loopback server; every test saves what the screen shows.
#include "practice_fixture.h"

#include "support/foreign_window_colour.h"
#include "support/log_capture.h"
#include "utils/styles/theme.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

using PracticeScreenTest = PracticeFixture;

TEST_F(PracticeScreenTest, MainButtonFollowsTheCompletedLoops)
{
    // One row for each state of the path: no loop completed, one, and all three. The title and the
    // presence of the reset button both follow from it.
    struct Case
    {
        const char* name;
        bool firstCompleted;
        bool allCompleted;
        QString title;
        bool reset;
        int completedShown;
    };
    const Case cases[] = {
        {"none", false, false, QStringLiteral("Start"), false, 0},
        {"some", true, false, QStringLiteral("Continue"), true, 1},
        {"all", true, true, QStringLiteral("Practice Full Song"), true, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Replaces the same chapter's loops on each round, so the screen opened next reads the new
        // flags.
        storeThreeLoops(c.firstCompleted, c.allCompleted);
        PracticeScreen* screen = open();
        ASSERT_TRUE(screen->mainButton());
        EXPECT_EQ(screen->mainButton()->title(), c.title);
        // There is something to reset as soon as one loop is completed, so the button is missing
        // in the first row alone.
        EXPECT_EQ(screen->resetButton() != nullptr, c.reset);
        ASSERT_TRUE(screen->guidedPath());
        EXPECT_EQ(screen->guidedPath()->loops().size(), 3);
        // Sorted by marker note, then velocity.
        EXPECT_EQ(screen->guidedPath()->loops()[0].id, 72);
        // Loops 72 and 71 share note 10 and are told apart by velocity, 10 before 20; loop 70 has
        // note 16 and comes last although it was stored first.
        EXPECT_EQ(screen->guidedPath()->loops()[1].id, 71);
        EXPECT_EQ(screen->guidedPath()->loops()[2].id, 70);
        screenshot(screen, QStringLiteral("practice_guided_") + QString::fromLatin1(c.name));
        // The page's own background shows in the content's margin, whatever the desktop's window colour.
        auto* content = screen->findChild<QWidget*>(QStringLiteral("practiceContent"));
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(colourUnderForeignWindow(screen, content, QPoint(4, 4)), Theme::pageBackground);
        navigator.pop();
        ASSERT_TRUE(flushEvents()); // the closed screen goes before the next opens
    }
}

// With every loop completed the main button plays the full song: the screen stays in guided mode,
// but the session gets no guided model and the volumes are left alone.
TEST_F(PracticeScreenTest, AllCompletedStartsFreePracticeWithoutVolumeChanges)
{
    storeThreeLoops(true, true);
    PracticeScreen* screen = open();
    // The levels are read after the screen has opened and before the press, so the comparison
    // covers the start alone.
    VolumeModel* volume = registry.get<VolumeModel>();
    const bool vocalMuted = volume->isMuted(VolumeType::vocalTrack);
    const bool guideMuted = volume->isMuted(VolumeType::drumsPlayback);
    const double guideLevel = volume->level(VolumeType::drumsPlayback);

    press(screen->mainButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.size() == 1; }, 20000));
    EXPECT_EQ(screen->selectedMode(), PracticeMode::guidedPractice);
    // A guided model on the session would make it a loop run, so its absence is what marks free
    // practice.
    EXPECT_FALSE(pushed[0]->playAlong->guidedPracticeModel());
    EXPECT_EQ(volume->isMuted(VolumeType::vocalTrack), vocalMuted);
    EXPECT_EQ(volume->isMuted(VolumeType::drumsPlayback), guideMuted);
    EXPECT_EQ(volume->level(VolumeType::drumsPlayback), guideLevel);
    // A song session of the level with its playable notes.
    const auto& tracked = registry.get<NotesModel>()->trackingHandler()->sessions();
    ASSERT_EQ(tracked.size(), 1);
    closeSession();
}

TEST_F(PracticeScreenTest, GuidedStartQueuesTheUncompletedLoopsAndPutsTheVolumesBack)
{
    storeThreeLoops();
    PracticeScreen* screen = open();
    VolumeModel* volume = registry.get<VolumeModel>();
    // Each value differs from what a guided run sets: the guide is muted and at 0.3, the vocals
    // are audible. Both the change at the start and the return at the end can therefore be seen.
    volume->updateVolume(VolumeType::drums, 0.8);
    volume->updateVolume(VolumeType::drumsPlayback, 0.3);
    volume->muteVolume(VolumeType::drumsPlayback, true);
    volume->muteVolume(VolumeType::vocalTrack, false);

    press(screen->mainButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.size() == 1; }, 20000));
    // The push can be seen before the start has finished, so the test also waits for the screen to
    // be idle before it reads the queue and the volumes.
    EXPECT_TRUE(waitIdle(screen));
    EXPECT_TRUE(screen->isSessionUsed());
    GuidedPracticeModel* guided = pushed[0]->playAlong->guidedPracticeModel();
    ASSERT_TRUE(guided);
    // The first uncompleted loop of the path (sorted: 72, 71, 70) onwards.
    ASSERT_EQ(guided->loops().size(), 2);
    // Loop 70 is completed and drops out, which leaves 72 and 71 in path order.
    EXPECT_EQ(guided->loops()[0].id, 72);
    EXPECT_EQ(guided->loops()[1].id, 71);
    EXPECT_FALSE(guided->pickedLoops());
    // The count and position refer to the whole path of three loops, not to the queue of two.
    EXPECT_EQ(guided->loopCount(), 3);
    EXPECT_EQ(guided->loopPosition(), 0);
    // Its section is selected and plays at the start tempo.
    ASSERT_FALSE(nativeCalls("setSongSection").empty());
    // Start and length of the first queued loop's section: loop 72 has note 10 and velocity 10,
    // the marker from 0 s that lasts 4 s.
    EXPECT_EQ(nativeCalls("setSongSection").back().values,
              (std::vector<FakeValue>{realValue(0.0), realValue(4.0)}));
    ASSERT_FALSE(speeds().empty());
    EXPECT_DOUBLE_EQ(speeds().back(), 0.7);
    // The vocals muted and the guide at half the drums for the run.
    EXPECT_TRUE(volume->isMuted(VolumeType::vocalTrack));
    EXPECT_FALSE(volume->isMuted(VolumeType::drumsPlayback));
    // Half of the drums' level: 0.8 × 0.5 = 0.4.
    EXPECT_DOUBLE_EQ(volume->level(VolumeType::drumsPlayback), 0.4);
    // One loop session open, for the first queued loop.
    const auto& tracked = registry.get<NotesModel>()->trackingHandler()->sessions();
    ASSERT_EQ(tracked.size(), 1);

    // Closing the session ends the run, and the three settings made before the press must be back:
    // vocals audible, guide muted and at 0.3.
    closeSession();
    EXPECT_FALSE(volume->isMuted(VolumeType::vocalTrack));
    EXPECT_TRUE(volume->isMuted(VolumeType::drumsPlayback));
    EXPECT_DOUBLE_EQ(volume->level(VolumeType::drumsPlayback), 0.3);
}

// Loop 70 is already completed here, and a tap still plays it: picking a loop by hand does not
// skip completed ones as the main button does.
TEST_F(PracticeScreenTest, TappedLoopIsAOneLoopQueueAtItsPlaceInThePath)
{
    storeThreeLoops();
    PracticeScreen* screen = open();
    QWidget* card = screen->guidedPath()->card(2); // loop 70, note 16
    ASSERT_TRUE(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(40, 20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.size() == 1; }, 20000));
    GuidedPracticeModel* guided = pushed[0]->playAlong->guidedPracticeModel();
    ASSERT_TRUE(guided);
    ASSERT_EQ(guided->loops().size(), 1);
    EXPECT_EQ(guided->loops()[0].id, 70);
    EXPECT_TRUE(guided->pickedLoops());
    // The queue holds one loop, but its position is counted in the whole path, where 70 is the
    // third, so index 2.
    EXPECT_EQ(guided->loopPosition(), 2);
    // Loop 70 belongs to the marker with note 16, which starts at 8 s and lasts 4 s.
    EXPECT_EQ(nativeCalls("setSongSection").back().values,
              (std::vector<FakeValue>{realValue(8.0), realValue(4.0)}));
    closeSession();
}

// Goes through three starts in turn: the first uses the session the screen was opened with, the
// second a loaded one, and the third gets no session back. Free practice keeps loops and their
// queue out of it.
TEST_F(PracticeScreenTest, SecondStartLoadsAFreshSessionAndAFailedLoadFreesTheControls)
{
    storeThreeLoops();
    PracticeScreen* screen = open(PracticeMode::freePractice);
    const auto first = screen->session();
    press(screen->mainButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.size() == 1; }, 20000));
    // The session given at opening is still fresh, so the first start uses it and asks for no
    // load.
    EXPECT_EQ(pushed[0], first);
    EXPECT_TRUE(loadRequests.isEmpty());
    closeSession();

    // The second start waits for a new session of the same chapter level.
    press(screen->mainButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pendingLoads.size() == 1; }, 20000));
    // The promise is still open at this point, so the screen must show that it is waiting.
    EXPECT_TRUE(screen->isBusy());
    EXPECT_TRUE(screen->mainButton()->isLoading());
    // Chapter 17 and level number 0, the level of the Basic difficulty that makeSession sets.
    EXPECT_EQ(loadRequests[0], (QPair<std::int64_t, int>{17, 0}));
    // Made only after the request has arrived, since makeSession also puts the new session's model
    // on the bridge, as a loader would.
    const auto fresh = makeSession();
    pendingLoads[0]->addResult(fresh);
    pendingLoads[0]->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.size() == 2; }, 20000));
    EXPECT_EQ(pushed[1], fresh);
    closeSession();

    // A failed load: nothing pushed, the controls work again.
    press(screen->mainButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pendingLoads.size() == 2; }, 20000));
    // A load that fails still finishes its promise, with an empty session pointer as the result.
    pendingLoads[1]->addResult(std::shared_ptr<PlayAlongSession>());
    pendingLoads[1]->finish();
    EXPECT_TRUE(waitIdle(screen));
    ASSERT_TRUE(flushEvents()); // a push would have been posted by now
    EXPECT_EQ(pushed.size(), 2);
    EXPECT_FALSE(screen->mainButton()->isLoading());
    EXPECT_TRUE(screen->modeControl()->segmentsEnabled());
    // A further press must reach the loader again, which shows that the controls really work. This
    // promise is left open, so the picture shows the loading state.
    press(screen->mainButton());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pendingLoads.size() == 3; }, 20000));
    screenshot(screen, QStringLiteral("practice_free_loading"));
}

TEST_F(PracticeScreenTest, EmptyLoopListOpensNoTrackingAndPushesNothing)
{
    // An empty list is still a loaded list, so open returns as usual, only without a path.
    storeLoops({});
    PracticeScreen* screen = open();
    EXPECT_FALSE(screen->mainButton()); // no path block without loops
    VolumeModel* volume = registry.get<VolumeModel>();
    // A known guide level, so that one left over from the start of a run would show at the end.
    volume->updateVolume(VolumeType::drumsPlayback, 0.3);
    // Called directly, because without a path block there is no main button to press.
    screen->startSong(std::nullopt, PracticeMode::guidedPractice);
    EXPECT_TRUE(waitIdle(screen));
    ASSERT_TRUE(flushEvents()); // a push would have been posted by now
    EXPECT_TRUE(pushed.isEmpty());
    EXPECT_TRUE(registry.get<NotesModel>()->trackingHandler()->sessions().isEmpty());
    // Without a run the vocal and guide settings are back at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !volume->isMuted(VolumeType::vocalTrack); }, 2000));
    EXPECT_DOUBLE_EQ(volume->level(VolumeType::drumsPlayback), 0.3);
}

// The slider takes clicks only while adaptive tempo is off, so the test starts with it off and
// turns it on halfway.
TEST_F(PracticeScreenTest, SliderStepStoresTheTempoAndTheLabelShowsItsBpm)
{
    storeThreeLoops();
    GuidedPracticeOptions options;
    options.adaptiveTempo = false;
    PracticeScreen* screen = open(PracticeMode::guidedPractice, options);
    KadenzoStepSlider* slider = screen->optionCard()->tempoCard()->slider();
    // Clicks where the thumb sits two thirds along the slider, which is the step for 0.9.
    QTest::mouseClick(slider, Qt::LeftButton, {}, slider->thumbCentre(2.0 / 3.0).toPoint());
    EXPECT_DOUBLE_EQ(screen->options().tempoPercentage, 0.9);
    // A missing entry reads as 0 and fails the comparison, instead of an empty optional being
    // dereferenced.
    EXPECT_DOUBLE_EQ(preferences.getDouble(QStringLiteral("tempoPercentage")).value_or(0), 0.9);
    // 96 × 0.9 = 86.4: "86 BPM" padded with figure spaces to 7.
    const QString expected = QString(QChar(0x2007)) + QStringLiteral("86 BPM");
    // The option changes at once, but the label may follow later, so its text is waited for.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return screen->optionCard()->tempoCard()->tempoLabel()->text() == expected; }));
    const QString shown = screen->optionCard()->tempoCard()->tempoLabel()->text();
    EXPECT_EQ(shown, expected);
    // One figure space and the six characters of "86 BPM" make 7.
    EXPECT_EQ(shown.size(), 7);
    screenshot(screen, QStringLiteral("practice_guided_fixed_tempo"));

    // Adaptive tempo on: "Auto" in grey, the slider inert.
    QTest::mouseClick(screen->optionCard()->adaptiveTempoSwitch(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->options().adaptiveTempo; }));
    EXPECT_EQ(preferences.getBool(QStringLiteral("adaptiveTempo")), std::optional<bool>(true));
    TabularFiguresLabel* label = screen->optionCard()->tempoCard()->tempoLabel();
    EXPECT_EQ(label->text(), QStringLiteral("Auto"));
    // The slider is looked up again after the switch, so the check holds even if the card was
    // rebuilt in between.
    KadenzoStepSlider* inert = screen->optionCard()->tempoCard()->slider();
    // A click at the far left would choose the lowest tempo on a live slider; the 0.9 has to stay.
    QTest::mouseClick(inert, Qt::LeftButton, {}, inert->thumbCentre(0.0).toPoint());
    EXPECT_DOUBLE_EQ(screen->options().tempoPercentage, 0.9);
}

TEST_F(PracticeScreenTest, ChoosingAKindShowsItAndStoresIt)
{
    storeThreeLoops();
    PracticeScreen* screen = open();
    KadenzoSegmentedControl* control = screen->modeControl();
    // The second segment, index 1, is free practice, and the same number is what the preferences
    // store.
    QTest::mouseClick(control, Qt::LeftButton, {}, control->segmentRect(1).center().toPoint());
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->selectedMode() == PracticeMode::freePractice; }));
    EXPECT_EQ(preferences.getInt(QStringLiteral("practiceMode")), std::optional<int>(1));
    // The option card and the path belong to guided practice and have to go with it.
    EXPECT_FALSE(screen->optionCard());
    EXPECT_FALSE(screen->guidedPath());
    // One loop is completed, which reads "Continue" in guided mode; free practice ignores that and
    // shows "Start".
    EXPECT_EQ(screen->mainButton()->title(), QStringLiteral("Start"));
    screenshot(screen, QStringLiteral("practice_free"));
}

// The server is asked first, and the local flags are cleared only after it agrees. The test
// refuses the first DELETE with 500 and accepts the second with 200.
TEST_F(PracticeScreenTest, ResetDeletesTheSessionLevelsProgressThenClearsAndReloads)
{
    storeThreeLoops();
    PracticeScreen* screen = open();
    QList<TestHttpServer::Request> deletes;
    int status = 500;
    // The path ends in the chapter, 17, and its level, 0. The handler reads status by reference
    // when a request arrives, so assigning 200 later changes the next answer without a new route.
    server.Route("/tracking/chapter/progress/17/0",
                 [&](const TestHttpServer::Request& request)
                 {
                     deletes.append(request);
                     return answerWith(status,
                                       status == 200 ? QByteArray() : QByteArray("{\"message\":\"x\"}"));
                 });

    // A failed DELETE keeps the local flags: the screen only says so.
    LogCapture log("kadenzo.practice");
    press(screen->resetButton());
    ASSERT_EQ(resetConfirmations.size(), 1);
    // Confirms the reset by running the callback that the fixture kept; the press alone sends
    // nothing yet.
    resetConfirmations[0]();
    ASSERT_TRUE(QTest::qWaitFor([&] { return deletes.size() == 1; }, 20000));
    // The request reaches the server before the screen has handled the answer, so the warning is
    // what shows that the failure was dealt with.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return log.warnings().contains(QStringLiteral("The server kept the guided path's progress")); },
        20000))
        << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(deletes[0].method, QByteArray("DELETE"));
    settleLoops(screen);
    // Loop 70 is still marked as completed, so the title has not gone back to "Start".
    EXPECT_EQ(screen->mainButton()->title(), QStringLiteral("Continue"));

    status = 200;
    press(screen->resetButton());
    ASSERT_EQ(resetConfirmations.size(), 2);
    resetConfirmations[1]();
    // The button is checked for null on each poll, as the screen has none while it shows no path.
    // "Start" appears once the reloaded loops are all uncompleted.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->mainButton() && screen->mainButton()->title() == QStringLiteral("Start"); },
        20000));
    // One DELETE for each confirmation, so the failed one was not repeated by itself.
    EXPECT_EQ(deletes.size(), 2);
    EXPECT_FALSE(screen->resetButton());
}

TEST_F(PracticeScreenTest, SaveProgressIsOfferedToGuestsAndUnverifiedUsersAfterEverySession)
{
    // No value stands for a guest without a user, 0 for an unverified user and 1 for a verified
    // one. Two sessions are played in each round, so 2 offers means one after each.
    struct Case
    {
        const char* name;
        std::optional<std::int64_t> verified;
        int offers;
    };
    const Case cases[] = {{"guest", std::nullopt, 2}, {"unverified", 0, 2}, {"verified", 1, 0}};
    storeThreeLoops();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The fixture's records last for the whole test, so each round empties those it counts or
        // indexes; otherwise pushed and pendingLoads would start with the last round's entries.
        saveOffers = 0;
        pushed.clear();
        pendingLoads.clear();
        if (c.verified)
        {
            User user;
            user.id = 9;
            user.verified = *c.verified;
            registry.get<UserModel>()->setUser(user);
        }
        else
        {
            registry.get<UserModel>()->setUser(std::nullopt);
        }
        PracticeScreen* screen = open(PracticeMode::freePractice);
        press(screen->mainButton());
        ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.size() == 1; }, 20000));
        closeSession();
        // The opening session was used by the first start, so this one waits for a load, which the
        // test answers with another session.
        press(screen->mainButton());
        ASSERT_TRUE(QTest::qWaitFor([&] { return pendingLoads.size() == 1; }, 20000));
        pendingLoads[0]->addResult(makeSession());
        pendingLoads[0]->finish();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.size() == 2; }, 20000));
        closeSession();
        // Checked after both sessions have closed: the offer comes at each close, not just at the
        // first.
        EXPECT_EQ(saveOffers, c.offers);
        navigator.pop();
        ASSERT_TRUE(flushEvents()); // the closed screen goes before the next opens
    }
}

TEST_F(PracticeScreenTest, InfoTooltipOpensBelowOrAboveByTheIconsHalfOfTheWindow)
{
    // Rows by the icon's height in the window, with 400 and 401 on either side of the middle of
    // 800.
    struct Case
    {
        double y;
        TutorialDialog::Direction direction;
        int top;
    };
    // 800 high: t − 20 below the upper-half icon, −(H − t − 40) above the lower-half one.
    const Case cases[] = {{120.0, TutorialDialog::Direction::up, 100},
                          {400.0, TutorialDialog::Direction::up, 380},
                          {401.0, TutorialDialog::Direction::down, -359},
                          {700.0, TutorialDialog::Direction::down, -60}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        // The placement is calculated without a screen, so the edges can be checked exactly. At
        // 400 the icon still counts as upper half: 400 − 20 = 380. At 401 the box moves up: −(800
        // − 401 − 40) = −359.
        const auto placement = PracticeOptionCard::tooltipPlacement(QPointF(50.0, c.y), 800.0);
        EXPECT_EQ(placement.direction, c.direction);
        EXPECT_EQ(placement.box, QRect(0, c.top, 375, 800));
        // The arrow's position depends on the icon's x alone, so it is the same in every row.
        EXPECT_DOUBLE_EQ(placement.arrowX, 45.0);
    }

    storeThreeLoops();
    PracticeScreen* screen = open();
    QWidget* info = screen->optionCard()->autoPauseInfo();
    QTest::mouseClick(info, Qt::LeftButton);
    // The tooltip is looked for under the navigator, because it lies over the page and not inside
    // the option card.
    auto* tooltip = navigator.findChild<TutorialDialog*>(QStringLiteral("practiceOptionTooltip"));
    ASSERT_TRUE(tooltip);
    EXPECT_TRUE(settleAnimations(navigator)); // the popover's fade and layout
    EXPECT_EQ(tooltip->width(), 375);
    screenshot(screen, QStringLiteral("practice_guided_tooltip"));
}

} // namespace
} // namespace kadenzo::test

// The session summary screen on a navigator, offscreen: its variants, the
// buttons of signed-in learners and guests, reloading the song once at a
// time, the tutorial tour and the usage event; time moves on a manual clock.
#include "models/provider/model_registry.h"
#include "models/state/animated_image_model.h"
#include "models/state/course_model.h"
#include "models/state/user_model.h"
#include "screens/courses/highway_summary_screen.h"
#include "services/analytics/analytics_controller.h"
#include "services/storage/preferences.h"
#include "summary_test_support.h"
#include "support/context_models.h"
#include "support/file_open_watch.h"
#include "support/manual_clock.h"
#include "support/test_screen_factory.h"
#include "support/window_click.h"
#include "utils/context/app_context.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/courses/chapter_drum_head_widget.h"
#include "widgets/navigation/navigator.h"
#include "widgets/play_along/scrubber/big_scrubber_widget.h"
#include "widgets/play_along/scrubber/top_scrubber_widget.h"
#include "widgets/play_along/summary/chapter_tension_rods_widget.h"
#include "widgets/play_along/summary/summary_dynamic_consistency_widget.h"
#include "widgets/play_along/summary/summary_panel.h"
#include "widgets/play_along/summary/summary_progress_widget.h"
#include "widgets/play_along/summary/summary_section_widget.h"
#include "widgets/play_along/summary/summary_timing_widget.h"
#include "widgets/tutorial/tutorial_dialogs.h"

#include <QLabel>
#include <QPromise>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// One call of the loadSong hook, kept open so that a test decides when it ends and with which
// page; mode and section show what the screen asked for.
struct Load
{
    PlayAlongMode mode;
    std::optional<Midi> section;
    // A QPromise can be moved but not copied, so the shared pointer lets a Load be copied within
    // the list while the screen holds the future.
    std::shared_ptr<QPromise<QWidget*>> promise;
};

// Each test gets its own registry, preferences file, clock and navigator, but the analytics
// controller belongs to the application and outlives the fixture. The screen reaches the outside
// through the hooks here, which record calls in loads, posts and popovers for the tests to read.
class SummaryScreenTest : public testing::Test
{
protected:
    // The models are provided before the first get(), and the navigator is shown before any
    // summary is pushed on it.
    SummaryScreenTest()
        : preferences(folder.filePath(QStringLiteral("preferences.ini"))),
          navigator(new QLabel(QStringLiteral("Chapter levels")))
    {
        registry.provide<UserModel>([] { return std::make_unique<UserModel>(); });
        registry.provide<CourseModel>([] { return std::make_unique<CourseModel>(); });
        registry.provide<AnimatedImageModel>([] { return std::make_unique<AnimatedImageModel>(); });
        // The rods' build-up frames, as the app decodes them at its start.
        QFuture<void> loading =
            registry.get<AnimatedImageModel>()->loadAnimatedModels(QStringLiteral(KADENZO_TEST_ASSET_DIR));
        // Waiting this way keeps events running while the frames load. It is an EXPECT because a
        // fatal assertion returns from its function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitFor([&] { return loading.isFinished(); }, 20000));
        // Stands in for the tour's dialogs: the name and position are noted, and the closed
        // callback is held back. The tour therefore stands still until a test calls
        // pendingPopover, which holds the latest callback only.
        screens.summaryTourPopover =
            [this](QWidget*, const QString& popover, double y, std::function<void()> closed)
        {
            popovers.append({popover, y});
            pendingPopover = std::move(closed);
        };
        // The observer captures this fixture, so it has to be taken off again in the destructor;
        // an event logged later would otherwise write into a destroyed list.
        appContext().analytics().setEventObserver(
            [this](const QString& name, const AnalyticsParameters& parameters)
            {
                if (name == QLatin1String("performance_finished"))
                {
                    finishedEvents.append(parameters);
                }
            });
        showAt(navigator, {831, 846});
    }

    ~SummaryScreenTest() override { appContext().analytics().setEventObserver({}); }

    // Works before open() and also while a summary is up, which is how a sign-up on the account
    // screen is played. With verified false a user is set, yet the screen still treats the learner
    // as a guest.
    void signIn(bool verified)
    {
        User user;
        user.id = 7;
        user.verified = verified ? 1 : 0;
        registry.get<UserModel>()->setUser(user);
    }

    // The result points at members and its lambdas capture the fixture, so a screen built from it
    // must not outlive the test.
    PlayAlongSummaryScreen::Dependencies dependencies()
    {
        PlayAlongSummaryScreen::Dependencies result;
        result.models = &registry;
        result.preferences = &preferences;
        result.clock = &clock;
        result.screens = &screens;
        result.loadSong = [this](QWidget*, PlayAlongMode mode, const Course&, const Chapter&, ChapterLevel,
                                 std::optional<Midi> section)
        {
            auto promise = std::make_shared<QPromise<QWidget*>>();
            // The future is handed out started but unfinished, so the screen stays in its loading
            // state until answer() is called.
            promise->start();
            loads.append({mode, section, promise});
            return promise->future();
        };
        // Counts at the moment of the call and finishes at once, so a test can check for no post
        // straight after the step that might have made one.
        result.postResult = [this](const NoteHighwaySummary&)
        {
            ++posts;
            return QtFuture::makeReadyFuture();
        };
        return result;
    }

    // Leaving out progress gives a screen without a progress panel. The push is not animated, so
    // the page is current on return. The navigator takes the page over: after it is popped or
    // replaced, the returned pointer must not be used once events have run.
    PlayAlongSummaryScreen* open(NoteHighwaySummary summary,
                                 std::optional<QList<ChapterProgressResponse>> progress = std::nullopt)
    {
        auto* screen = new PlayAlongSummaryScreen(std::move(summary), std::move(progress), dependencies());
        PushOptions options;
        options.animated = false;
        navigator.push(screen, options);
        EXPECT_TRUE(flushEvents());
        return screen;
    }

    // The reveal from its start 300 ms in to its end.
    void reveal(PlayAlongSummaryScreen* screen)
    {
        clock.advance(300);
        finish(*screen->revealAnimation());
    }

    // Ends the load at this index, which must exist, so tests assert the size of loads first. A
    // null page plays a failed load. The result is added before finish(), since a finished promise
    // takes no more results.
    void answer(int index, QWidget* page)
    {
        loads[index].promise->addResult(page);
        loads[index].promise->finish();
        EXPECT_TRUE(flushEvents()); // the screen's continuation, queued on the finish
    }

    // Brings everything to rest before the picture: the reveal, a further 1500 ms on the manual
    // clock, then the screen's own animations and those of the navigator. It may follow an earlier
    // reveal, in which case finish() runs that animation through again.
    void screenshot(PlayAlongSummaryScreen* screen, const QString& name)
    {
        reveal(screen);
        clock.advance(1500);
        for (auto* animation : screen->findChildren<QVariantAnimation*>())
        {
            finish(*animation);
        }
        EXPECT_TRUE(settleAnimations(navigator));
        saveScreenshot(navigator, name);
    }

    // Declared before preferences, whose file path is built from it in the initializer list.
    QTemporaryDir folder;
    Preferences preferences;
    // Delays on this clock pass only through advance(). Animations are brought to their end
    // separately, by finish().
    ManualClock clock;
    TestScreenFactory screens;
    ModelRegistry registry;
    // The fixture's models are the context's while it lives.
    ContextModels contextModels{registry};
    // Declared after the registry, preferences, clock and screen factory, so it is destroyed
    // before them and its pages never hold pointers to destroyed members.
    Navigator navigator;
    QList<Load> loads;
    QList<QPair<QString, double>> popovers;
    std::function<void()> pendingPopover;
    QList<AnalyticsParameters> finishedEvents;
    int posts = 0;
};

// A missing label gives an empty string, so a comparison fails with a message rather than crashing
// on null. It cannot tell a missing label from an empty one; where absence matters, the tests call
// findChild themselves.
QString labelText(QWidget* screen, const char* name)
{
    auto* label = screen->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

// Grade 0.7 passes at Moderate although the level bar, which is full at 0.8, does not reach its
// end. FailedChallengingRun shows that even 0.75 fails at the harder level.
TEST_F(SummaryScreenTest, PassedModerateRun)
{
    signIn(true);
    auto* screen = open(result(0.7), attempts(6));
    auto* rods = dynamic_cast<ChapterTensionRodsWidget*>(screen->reward());
    ASSERT_NE(rods, nullptr);
    EXPECT_EQ(rods->earned(), 3);
    EXPECT_TRUE(rods->isAnimated());
    EXPECT_EQ(labelText(screen, "summaryResultTitle"), QStringLiteral("Passed!"));
    EXPECT_EQ(labelText(screen, "summarySongTitle"), QStringLiteral("Thunder Road Shuffle"));
    EXPECT_EQ(labelText(screen, "summarySongDescription"),
              QStringLiteral("Rock Foundations Ch.3 - Moderate"));
    EXPECT_EQ(screen->primaryButton()->title(), QStringLiteral("Continue"));
    EXPECT_EQ(screen->secondaryButton()->title(), QStringLiteral("Restart"));
    EXPECT_EQ(screen->primaryButton()->buttonStyle(), KadenzoButtonStyle::primarySummary);
    EXPECT_EQ(screen->secondaryButton()->buttonStyle(), KadenzoButtonStyle::secondary);
    EXPECT_EQ(screen->levelBar()->barWidth(), 300);
    // The level bar fills to grade / 0.8 over the reveal.
    clock.advance(300);
    // At 500 ms the bar is expected at half its final value: 0.7 * 0.5 / 0.8 = 0.4375, against 0.7
    // / 0.8 = 0.875 at the end.
    screen->revealAnimation()->setCurrentTime(500);
    EXPECT_NEAR(screen->levelBar()->progress(), 0.7 * 0.5 / 0.8, 1e-9);
    finish(*screen->revealAnimation());
    EXPECT_NEAR(screen->levelBar()->progress(), 0.875, 1e-9);
    screenshot(screen, QStringLiteral("summary_screen_passed"));

    QTest::mouseClick(screen->primaryButton(), Qt::LeftButton);
    // One route left means that only the chapter levels page remains. Closing takes time, so the
    // count is waited for rather than read at once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return navigator.routeCount() == 1; }));
    EXPECT_TRUE(registry.get<CourseModel>()->hasSongEnded());
}

// Titles from the backend are shown as they are: markup in them is neither
// drawn nor followed to a file.
TEST_F(SummaryScreenTest, BackendTitlesAreShownAsPlainText)
{
    // The file has to exist, so that following the markup would really open it.
    QFile image(folder.filePath(QStringLiteral("image.png")));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write("not read");
    image.close();
    const QString markup = QStringLiteral("<img src=\"%1\"><b>Shuffle</b>").arg(image.fileName());
    // The watch starts after the test's own writing is done, which would otherwise count as an
    // opening, and before the screen exists, so that nothing the labels do is missed.
    FileOpenWatch watch(image.fileName());
    ASSERT_TRUE(watch.isWatching());
    NoteHighwaySummary summary = result(0.7);
    summary.chapter.songTitle = markup;
    summary.course.title = markup;
    auto* screen = open(summary, attempts(6));
    // Drawing forces layout and painting, the points at which a rich text label would fetch its
    // image; without it the check on the watch would prove little.
    screen->grab();
    for (const char* name : {"summarySongTitle", "summarySongDescription"})
    {
        SCOPED_TRACE(name);
        auto* label = screen->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // Only the beginning is compared, because the description goes on after the course title
        // with the chapter and difficulty, as in "Rock Foundations Ch.3 - Moderate".
        EXPECT_TRUE(label->text().startsWith(markup)) << label->text().toStdString();
    }
    EXPECT_FALSE(watch.opened());
}

// A failed run swaps the roles of the buttons: the primary one retries and the secondary one
// leaves. At Challenging the reward is a drum head rather than tension rods, here not earned.
TEST_F(SummaryScreenTest, FailedChallengingRun)
{
    signIn(true);
    auto* screen = open(result(0.75, QStringLiteral("Challenging")));
    auto* head = dynamic_cast<ChapterDrumHeadWidget*>(screen->reward());
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(head->isEarned());
    EXPECT_EQ(labelText(screen, "summaryResultTitle"), QStringLiteral("Try Again!"));
    EXPECT_EQ(screen->primaryButton()->title(), QStringLiteral("Retry"));
    EXPECT_EQ(screen->secondaryButton()->title(), QStringLiteral("Back to menu"));
    // No progress list: no progress panel.
    EXPECT_EQ(screen->progressPanel(), nullptr);
    screenshot(screen, QStringLiteral("summary_screen_failed_challenging"));

    QTest::mouseClick(screen->secondaryButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return navigator.routeCount() == 1; }));
    EXPECT_TRUE(registry.get<CourseModel>()->hasSongEnded());
    EXPECT_TRUE(loads.isEmpty()); // a load is asked for on the press itself
}

// The summary comes up in the session's place, where the learner may just
// have clicked; the second click of a double click there (a double-click
// event without a press of its own on the button, and its release) neither
// retries nor goes back to the menu. A click afterwards does.
TEST_F(SummaryScreenTest, TheSecondClickOfADoubleClickPressesNeitherButton)
{
    signIn(true);
    auto* screen = open(result(0.3));
    for (KadenzoButton* button : {screen->primaryButton(), screen->secondaryButton()})
    {
        const QPoint at = button->boxRect().center();
        QTest::mouseDClick(button, Qt::LeftButton, {}, at);
        QTest::mouseRelease(button, Qt::LeftButton, {}, at);
    }
    // Events run before the checks that nothing happened, so that a queued load or a queued close
    // would have had its chance to show.
    ASSERT_TRUE(flushEvents());
    EXPECT_TRUE(loads.isEmpty());
    EXPECT_EQ(navigator.currentPage(), screen);
    EXPECT_FALSE(registry.get<CourseModel>()->hasSongEnded());
    // An ordinary click on the same button does leave, which proves that the button was active and
    // only the double click was ignored.
    QTest::mouseClick(screen->secondaryButton(), Qt::LeftButton); // Back to menu
    EXPECT_TRUE(QTest::qWaitFor([this] { return navigator.routeCount() == 1; }));
    EXPECT_TRUE(registry.get<CourseModel>()->hasSongEnded());
}

// Together with the failing 0.75 above, 0.85 places the pass mark for Challenging between the two
// grades. Here the type of the reward itself tells a pass from a fail.
TEST_F(SummaryScreenTest, PassedChallengingRunTurnsTheDrumHead)
{
    signIn(true);
    auto* screen = open(result(0.85, QStringLiteral("Challenging")));
    EXPECT_NE(dynamic_cast<AnimatedChapterDrumHeadWidget*>(screen->reward()), nullptr);
}

// On a free course a guest is asked to create an account instead of being shown the song title.
// Both ways out are tried in turn on the same screen: a cancelled account screen, which must leave
// the summary usable, and then discarding.
TEST_F(SummaryScreenTest, GuestOnAFreeCourse)
{
    NoteHighwaySummary summary = result(0.7);
    summary.course.isFree = 1;
    signIn(false); // not verified: still a guest
    auto* screen = open(summary);
    EXPECT_TRUE(screen->isGuest());
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("summarySongTitle")), nullptr);
    EXPECT_EQ(labelText(screen, "summarySaveProgress"),
              QStringLiteral("Save your progress by creating a free account"));
    EXPECT_EQ(screen->primaryButton()->title(), QStringLiteral("Create Account"));
    EXPECT_EQ(screen->secondaryButton()->title(), QStringLiteral("Discard Progress"));
    screenshot(screen, QStringLiteral("summary_screen_guest"));

    // Cancelling the account screen keeps the summary.
    auto* account = new QLabel(QStringLiteral("Create account"));
    screens.accountScreen = [account]() -> QWidget* { return account; };
    QTest::mouseClick(screen->primaryButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return navigator.currentPage() == account; }));
    // The post would start in the closed callback, within pop().
    navigator.pop();
    EXPECT_EQ(navigator.currentPage(), screen);
    EXPECT_EQ(posts, 0);

    // Discarding closes it without a post.
    QTest::mouseClick(screen->secondaryButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return navigator.routeCount() == 1; }));
    EXPECT_EQ(posts, 0);
    EXPECT_TRUE(registry.get<CourseModel>()->hasSongEnded());
}

TEST_F(SummaryScreenTest, AGuestWhoSignsUpPostsTheResultAndLeaves)
{
    NoteHighwaySummary summary = result(0.7);
    summary.course.isFree = 1;
    auto* screen = open(summary);
    auto* account = new QLabel(QStringLiteral("Create account"));
    screens.accountScreen = [account]() -> QWidget* { return account; };
    QTest::mouseClick(screen->primaryButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.currentPage() == account; }));
    // The user must be set before the pop: the closed callback runs within pop() and decides by
    // the user it finds then. Without this line the summary would stay, as in the guest test
    // above.
    signIn(true);
    navigator.pop();
    EXPECT_TRUE(QTest::qWaitFor([this] { return navigator.routeCount() == 1; }));
    EXPECT_EQ(posts, 1);
}

// No accountScreen is set on the factory here, so there is no page to push and the press must
// leave both the summary and the post count as they were.
TEST_F(SummaryScreenTest, WithoutAnAccountScreenTheSummaryStays)
{
    NoteHighwaySummary summary = result(0.4);
    summary.course.isFree = 1;
    auto* screen = open(summary);
    QTest::mouseClick(screen->primaryButton(), Qt::LeftButton);
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(navigator.currentPage(), screen);
    EXPECT_EQ(posts, 0);
}

TEST_F(SummaryScreenTest, ADoubleRetryLoadsOnceAndThePerformanceReplacesTheSummary)
{
    signIn(true);
    auto* screen = open(result(0.3));
    // The summary is deleted once it is replaced, so a raw pointer would dangle; the QPointer
    // turns null and lets the test see the deletion.
    QPointer<PlayAlongSummaryScreen> guard(screen);
    QTest::mouseClick(screen->primaryButton(), Qt::LeftButton);
    QTest::mouseClick(screen->primaryButton(), Qt::LeftButton);
    // The second click came while the first load was still unanswered, so it must not have asked
    // again.
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads[0].mode, PlayAlongMode::performance);
    EXPECT_FALSE(loads[0].section);
    EXPECT_TRUE(screen->isLoading());
    auto* performance = new QLabel(QStringLiteral("Play-along"));
    answer(0, performance);
    EXPECT_EQ(navigator.currentPage(), performance);
    // Two routes are the chapter levels and the performance: the page took the summary's place. A
    // practice session, by contrast, makes three.
    EXPECT_EQ(navigator.routeCount(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); })); // the replaced summary goes
}

TEST_F(SummaryScreenTest, AFailedLoadFreesTheButtons)
{
    signIn(true);
    auto* screen = open(result(0.7));
    QTest::mouseClick(screen->secondaryButton(), Qt::LeftButton); // Restart
    ASSERT_EQ(loads.size(), 1);
    // The null page stands for a song that could not be loaded. The screen has to leave its
    // loading state, or the next click would be swallowed.
    answer(0, nullptr);
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(navigator.currentPage(), screen);
    QTest::mouseClick(screen->secondaryButton(), Qt::LeftButton);
    EXPECT_EQ(loads.size(), 2);
}

TEST_F(SummaryScreenTest, PracticeSelectionPushesAPracticeSessionOnTop)
{
    signIn(true);
    const NoteHighwaySummary summary = result(0.7);
    auto* screen = open(summary);
    SummarySectionWidget* sections = screen->sectionPanel();
    // The panel is opened first, and the tap then selects the first Chorus, from 20 to 40 s. The
    // practice button is fetched only after that, and checked for null before it is clicked.
    sections->toggle();
    sections->tap(summary.sections[1]);
    ASSERT_NE(sections->practiceButton(), nullptr);
    QTest::mouseClick(sections->practiceButton(), Qt::LeftButton);
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads[0].mode, PlayAlongMode::practice);
    // The load must carry the very section that was tapped, not just practice mode.
    EXPECT_EQ(loads[0].section, summary.sections[1]);
    auto* practice = new QLabel(QStringLiteral("Practice"));
    answer(0, practice);
    EXPECT_EQ(navigator.currentPage(), practice);
    EXPECT_EQ(navigator.routeCount(), 3);
    navigator.pop();
    EXPECT_EQ(navigator.currentPage(), screen);
    // The summary stayed beneath the practice session, so its loading state must be over by the
    // time the learner comes back to it.
    EXPECT_FALSE(screen->isLoading());
}

// The progress list is given so that all four popovers have a panel to point at. Each one appears
// only when the one before it is closed.
TEST_F(SummaryScreenTest, TheTutorialRunsOnceAfterTheReveal)
{
    signIn(true);
    auto* screen = open(result(0.7), attempts(3));
    clock.advance(300);
    EXPECT_TRUE(popovers.isEmpty());
    finish(*screen->revealAnimation());
    const QStringList expected = {"showSummaryProgressDialog", "showSongSection", "showTimingAccuracy",
                                  "showDynamicConsistency"};
    for (int i = 0; i < expected.size(); ++i)
    {
        ASSERT_EQ(popovers.size(), i + 1);
        EXPECT_EQ(popovers.last().first, expected[i]);
        // The preference is still unset while any popover is open; it is written only after the
        // last one closes, so a tour broken off midway does not count as shown.
        EXPECT_FALSE(preferences.getBool(QStringLiteral("summary_tutorial_shown")).value_or(false));
        pendingPopover();
    }
    // Each popover sits by its panel: later panels lie lower.
    EXPECT_GT(popovers[0].second, popovers[1].second);
    EXPECT_GT(popovers[1].second, popovers[2].second);
    EXPECT_TRUE(preferences.getBool(QStringLiteral("summary_tutorial_shown")).value_or(false));

    navigator.pop();
    ASSERT_TRUE(flushEvents()); // the closed summary and its timers are gone
    // The list still holds the first tour's four entries, which would hide whether the second
    // screen adds any.
    popovers.clear();
    auto* again = open(result(0.7), attempts(3));
    reveal(again);
    EXPECT_TRUE(popovers.isEmpty());
}

// Without a progress list and with the dynamics removed, two of the four steps have no panel. The
// tour must pass over them and still be marked as shown.
TEST_F(SummaryScreenTest, TheTutorialSkipsWhatIsNotThere)
{
    NoteHighwaySummary summary = result(0.7);
    summary.dynamicConsistency.reset();
    auto* screen = open(summary);
    reveal(screen);
    QStringList shown;
    // Stops when closing a popover brings no new one. With two steps, shown goes from 0 to 1 to 2
    // while popovers goes from 1 to 2 and stays there.
    while (!popovers.isEmpty() && shown.size() < popovers.size())
    {
        shown.append(popovers.last().first);
        pendingPopover();
    }
    EXPECT_EQ(shown, (QStringList{"showSongSection", "showTimingAccuracy"}));
    EXPECT_TRUE(preferences.getBool(QStringLiteral("summary_tutorial_shown")).value_or(false));
}

// A tour popover dims everything it covers, the buttons at the foot too:
// "Back to menu" darkens as the page beside it does under the barrier. As
// the window shows it: the summary on a navigator in the scaled canvas, read
// from the window's own pixels.
TEST_F(SummaryScreenTest, TheTourDimsTheButtonsInTheWindow)
{
    signIn(true);
    auto* root = new Navigator(new QLabel(QStringLiteral("Chapter levels")));
    ScaledCanvas canvas;
    canvas.setRoot(root);
    canvas.resize(1000, 900);
    canvas.show();
    // The window's pixels can be read only once it is on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    auto* screen =
        new PlayAlongSummaryScreen(result(0.75, QStringLiteral("Challenging")), std::nullopt, dependencies());
    PushOptions options;
    options.animated = false;
    root->push(screen, options);
    ASSERT_TRUE(flushEvents());
    reveal(screen);
    // All motion is ended before the first picture, so that the popover is the only difference
    // between the two.
    clock.advance(1500);
    for (auto* animation : screen->findChildren<QVariantAnimation*>())
    {
        finish(*animation);
    }
    ASSERT_TRUE(settleAnimations(*root));
    KadenzoButton* back = screen->secondaryButton();
    ASSERT_EQ(back->title(), QStringLiteral("Back to menu"));
    // Pending paint events are processed first so that the window is up to date, and the alpha
    // channel is dropped so that plain colours are compared.
    const auto windowPixels = [&canvas]
    {
        QCoreApplication::processEvents();
        return canvas.screen()->grabWindow(canvas.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // The button's rectangle includes room for its shadow at the left and right; cutting that off
    // keeps the sampled point on the button's face.
    const QRect face = back->rect().adjusted(back->shadowMargin(), 0, -back->shadowMargin(), 0);
    const QPoint inRoot = back->mapTo(root, QPoint(face.left() + 30, face.center().y()));
    const QPoint onButton = windowPoint(canvas, root, inRoot);
    // The same height as the point on the button, but 8 units from the page's left edge, so that
    // both lie under the same barrier.
    const QPoint onPage = windowPoint(canvas, root, QPoint(8, inRoot.y()));
    const QImage plain = windowPixels();

    // Calls the real dialog, bypassing the recording hook of the fixture, because the barrier
    // itself is what is being tested.
    TutorialDialogs::showSongSection(screen, 400, {});
    ASSERT_TRUE(settleAnimations(*root));
    ASSERT_TRUE(flushEvents());
    const QImage dimmed = windowPixels();
    dimmed.save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/summary_screen_tour_window.png"));
    const QColor barrier = DialogOptions().barrierColor;
    const double alpha = barrier.alphaF();
    for (const QPoint& point : {onButton, onPage})
    {
        SCOPED_TRACE(testing::Message() << point.x() << "," << point.y());
        const QColor before = plain.pixelColor(point);
        const QColor after = dimmed.pixelColor(point);
        // Ordinary alpha blending: under a black barrier of alpha 0.5, for example, a channel of
        // 200 should read 100. The margin of 2 allows for rounding to whole colour values.
        EXPECT_NEAR(after.red(), before.red() * (1 - alpha) + barrier.red() * alpha, 2);
        EXPECT_NEAR(after.green(), before.green() * (1 - alpha) + barrier.green() * alpha, 2);
        EXPECT_NEAR(after.blue(), before.blue() * (1 - alpha) + barrier.blue() * alpha, 2);
    }
}

TEST_F(SummaryScreenTest, PerformanceFinishedIsLoggedOnceAtCreation)
{
    signIn(true);
    auto* screen = open(result(0.7));
    reveal(screen);
    // The reveal has run by now, so a count of one also shows that it does not log the event
    // again.
    ASSERT_EQ(finishedEvents.size(), 1);
    const AnalyticsParameters& parameters = finishedEvents.first();
    QStringList keys;
    for (const auto& [key, value] : parameters)
    {
        keys.append(key);
    }
    // The order of the keys matters as well, since the values below are read by position.
    EXPECT_EQ(keys, (QStringList{"score", "course", "chapter", "difficulty", "song_name"}));
    EXPECT_DOUBLE_EQ(parameters[0].second.toDouble(), 0.7);
    EXPECT_EQ(parameters[1].second.toString(), QStringLiteral("Rock Foundations"));
    EXPECT_EQ(parameters[2].second.toInt(), 3);
    EXPECT_EQ(parameters[3].second.toString(), QStringLiteral("Moderate"));
    EXPECT_EQ(parameters[4].second.toString(), QStringLiteral("Thunder Road Shuffle"));
}

TEST_F(SummaryScreenTest, OpenedPanelsScrollIntoView)
{
    signIn(true);
    auto* screen = open(result(0.7), attempts(8));
    reveal(screen);
    QTest::mouseClick(screen->timingPanel()->panel(), Qt::LeftButton, {}, QPoint(40, 20));
    QTest::mouseClick(screen->sectionPanel()->panel(), Qt::LeftButton, {}, QPoint(40, 20));
    QTest::mouseClick(screen->progressPanel()->panel(), Qt::LeftButton, {}, QPoint(40, 20));
    for (auto* animation : screen->findChildren<QVariantAnimation*>())
    {
        // Only running animations are ended, because finish() would start a stopped one again,
        // such as the reveal that is already over.
        if (animation->state() == QAbstractAnimation::Running)
        {
            finish(*animation);
        }
    }
    clock.advance(300);
    screenshot(screen, QStringLiteral("summary_screen_panels_open"));
}

} // namespace
} // namespace kadenzo::test

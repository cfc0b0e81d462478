// The chapter level panel (reward, actions, loading bar, the road from a
// start to the session's screen and back), the chapter path's preview
// button on the loopback server and the fake library, the chapter card and
// the highway/sheet-music switch, offscreen.
#include "chapter_level_fixture.h"
#include "models/provider/interop_model_binding.h"
#include "services/api/courses_api_service.h"
#include "services/database/courses_database_service.h"
#include "support/closed_port.h"
#include "support/test_screen_factory.h"
#include "widgets/feedback/server_failure_widget.h"

#include "models/state/playback_model.h"
#include "screens/courses/highscore_chapter_widget.h"
#include "screens/courses/practice_screen.h"
#include "screens/play_along/play_along_screen.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/courses/chapter_drum_head_widget.h"
#include "widgets/courses/chapter_item_details_widget.h"
#include "widgets/courses/chapter_song_preview.h"
#include "widgets/courses/sheet_music_row_widget.h"
#include "widgets/courses/song_loading_bar.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/inputs/kadenzo_segmented_control.h"
#include "widgets/page/elided_label.h"
#include "widgets/page/styled_label.h"
#include "widgets/play_along/summary/chapter_tension_rods_widget.h"
#include "widgets/tutorial/tutorial_dialog.h"
#include "widgets/tutorial/tutorial_dialogs.h"

#include <QAbstractAnimation>
#include <QLabel>
#include <QTest>

namespace kadenzo::test
{
namespace
{

// A challenging panel rewards a drum head and the other two levels tension rods, while the course
// decides between a single start button and the practice and perform pair with the highscores.
TEST_F(ChapterLevelTest, TheRewardAndTheActionsFollowTheLevelAndTheCourse)
{
    const struct
    {
        const char* name;
        ChapterLevel level;
        bool tutorial;
        std::int64_t earnedDrumHead;
    } cases[] = {{"chapter_level_challenging", ChapterLevel::challenging, false, 1},
                 {"chapter_level_challenging_unearned", ChapterLevel::challenging, false, 0},
                 {"chapter_level_basic", ChapterLevel::basic, false, 0},
                 {"chapter_level_tutorial", ChapterLevel::moderate, true, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before panel() is called, because the widget is given the chapter when it is built.
        chapter.earnedDrumHead = c.earnedDrumHead;
        Course of = course;
        of.isTutorial = c.tutorial ? 1 : 0;
        ChapterLevelWidget* widget = panel(c.level, of);
        auto* tile = widget->reward()->findChild<ChapterDrumHeadWidget*>();
        auto* rods = widget->reward()->findChild<ChapterTensionRodsWidget*>();
        // Stops the test when the wrong kind of reward is shown, before either branch below uses
        // its pointer.
        ASSERT_EQ(tile != nullptr, c.level == ChapterLevel::challenging);
        if (tile)
        {
            EXPECT_EQ(tile->isEarned(), c.earnedDrumHead == 1);
        }
        else
        {
            // The fixture's chapter has 3 basic and 2 moderate rods, so the basic case expects 3
            // and the tutorial case, which is moderate, expects 2.
            const int lit = c.level == ChapterLevel::basic ? 3 : 2;
            EXPECT_EQ(rods->earned(), lit);
            EXPECT_FALSE(rods->isAnimated());
            EXPECT_TRUE(rods->showsStatic(lit));
            // Together with the line above this pins the number exactly: 3 lit rods must not also
            // pass as 4.
            EXPECT_FALSE(rods->showsStatic(lit + 1));
        }
        // Drawn at 9/11 of the reward's size.
        const QWidget* drawn = tile ? static_cast<QWidget*>(tile) : static_cast<QWidget*>(rods);
        // The width is rounded up: something drawn 100 wide needs 81.8 and gets 82.
        EXPECT_EQ(widget->reward()->width(), int(std::ceil(drawn->width() * 9.0 / 11.0)));
        EXPECT_EQ(widget->startButton() != nullptr, c.tutorial);
        EXPECT_EQ(widget->practiceButton() != nullptr, !c.tutorial);
        EXPECT_EQ(widget->performButton() != nullptr, !c.tutorial);
        EXPECT_EQ(widget->highscoreSummary() != nullptr, !c.tutorial);
        // A tutorial course has neither button, so their titles are read only when they exist.
        if (widget->practiceButton())
        {
            EXPECT_EQ(widget->practiceButton()->title(), QStringLiteral("Practice"));
            EXPECT_EQ(widget->performButton()->title(), QStringLiteral("Perform"));
            EXPECT_EQ(widget->practiceButton()->buttonStyle(), KadenzoButtonStyle::primaryGreen);
        }
        saveShot(*widget, QString::fromLatin1(c.name));
        // The panels share one page and one position, so a case's panel goes before the next is
        // made.
        delete widget;
    }
}

// Starts the song with a real click in both modes, then moves the loading model by hand, since the
// stub loader reports no progress itself.
TEST_F(ChapterLevelTest, TheLoadingBarTakesTheStartedModesColourAndTheRunningDownloadsShare)
{
    const struct
    {
        bool practice;
        QColor colour;
    } cases[] = {{true, QColor(0x2F, 0x84, 0x00)}, {false, QColor(0x00, 0x7F, 0xD5)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.practice);
        ChapterLevelWidget* widget = panel(ChapterLevel::basic, course);
        QPointer<ChapterLevelWidget> alive(widget);
        KadenzoButton* start = c.practice ? widget->practiceButton() : widget->performButton();
        QTest::mouseClick(start, Qt::LeftButton, {}, start->boxRect().center());
        // The click has to reach the loader at once: from here on `pending` belongs to this start
        // and can be completed below.
        ASSERT_FALSE(loads.empty());
        // Of three files' loading, the difficulty and the drum kit are reported done and the
        // running download is at half; the bar is expected to show 0.3 for this.
        loading().setFileCount(3);
        loading().startHighwayLoading();
        loading().fetchedChapterDifficulty();
        loading().drumKitSet();
        loading().updateDownloadProgress(0.5);
        settle();
        ASSERT_NE(widget->loadingBar(), nullptr);
        // The bar takes the place of the buttons and the highscores while the song loads.
        EXPECT_EQ(widget->practiceButton(), nullptr);
        EXPECT_EQ(widget->highscoreSummary(), nullptr);
        SongLoadingBar* bar = widget->loadingBar();
        EXPECT_EQ(bar->fillColor(), c.colour);
        EXPECT_DOUBLE_EQ(bar->fraction(), 0.3);
        // Rounded to the nearest pixel: a bar 216 wide would be filled for 64.8, so for 65.
        EXPECT_EQ(bar->fillWidth(), int(std::lround(bar->width() * 0.3)));
        // The two layers' texts lie on top of each other.
        EXPECT_EQ(bar->trackText(), QStringLiteral("Loading... (30%)"));
        EXPECT_EQ(bar->fillText(), bar->trackText());
        EXPECT_EQ(widget->loadingArea()->size(), QSize(216, 103));
        if (c.practice)
        {
            saveShot(*widget, QStringLiteral("chapter_level_loading"));
        }
        // A null session is how the loader says that it has nothing to play.
        pending.complete(nullptr);
        settle();
        // The load gave nothing: back to the buttons.
        EXPECT_NE(widget->practiceButton(), nullptr);
        delete widget;
        // Emptied so that the next case's check for a load cannot pass on this one's entry.
        loads.clear();
    }
}

// Follows one start from the panel to the practice screen and back: nothing may be undone while
// the screen is open, and everything once it is popped.
TEST_F(ChapterLevelTest, APracticeStartOpensThePracticeScreenInTheStoredModeAndEverythingIsPutBackAfter)
{
    const struct
    {
        std::optional<int> stored;
        PracticeMode expected;
    } cases[] = {{std::nullopt, PracticeMode::guidedPractice}, {1, PracticeMode::freePractice}};
    // The order of the cases matters: the preferences are shared and not reset, so the case
    // without a stored mode has to run before the one that stores 1.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored.value_or(-1));
        if (c.stored)
        {
            preferences.setInt(QLatin1String(kPracticeModeKey), *c.stored);
        }
        practiceModes.clear();
        kits().clear();
        stops = 0;
        ChapterLevelWidget* widget = panel(ChapterLevel::basic, course);
        // The future covers the whole road, from the load to the return from the screen, and not
        // just the loading.
        QFuture<void> road = widget->playSong(PlayAlongMode::practice);
        // The stub loader leaves the loading model alone. Starting it here gives the last check of
        // this case something that has to be cleared.
        loading().startHighwayLoading();
        // Completed after playSong(), because that call put a new completer into `pending`.
        pending.complete(std::make_shared<PlayAlongSession>());
        ASSERT_TRUE(waitFor([&] { return !practiceModes.empty(); }));
        EXPECT_EQ(practiceModes.front(), c.expected);
        // While the practice screen is open the song has not been stopped and the road is still
        // under way.
        EXPECT_EQ(stops, 0);
        EXPECT_FALSE(road.isFinished());
        // Popping the practice screen is what lets the road go on to its end.
        navigator.pop();
        ASSERT_TRUE(waitFor([&] { return road.isFinished(); }));
        EXPECT_EQ(stops, 1);
        // Exactly one selection, of the kit at position 0, is expected after the return.
        EXPECT_EQ(kits(), (std::vector<int>{0}));
        EXPECT_FALSE(loading().progress());
        delete widget;
    }
}

// Both cases end without a screen, but a null session on a living panel stops the song and selects
// kit 0 again, while a deleted panel leaves song and kit alone.
TEST_F(ChapterLevelTest, AFailedLoadTakesTheWholeRoadBackAndAGonePanelOnlyClearsTheLoading)
{
    const struct
    {
        const char* name;
        bool panelGone;
        int stops;
        std::vector<int> kits;
    } cases[] = {{"failed load", false, 1, {0}}, {"panel gone", true, 0, {}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        stops = 0;
        kits().clear();
        int sessionsShown = 0;
        ChapterLevelWidget::Dependencies recording = dependencies();
        // The counter is captured by reference, so the widget holding this callback has to be gone
        // before the case's scope ends. Both branches below see to that.
        recording.sessionScreen = [&](std::shared_ptr<PlayAlongSession>) -> QWidget*
        {
            ++sessionsShown;
            return new QLabel;
        };
        ChapterLevelWidget* widget = panel(ChapterLevel::basic, course, std::move(recording));
        QFuture<void> road = widget->playSong(PlayAlongMode::performance);
        loading().startHighwayLoading();
        if (c.panelGone)
        {
            // The panel goes while its load is still waiting, and the load then succeeds. A usable
            // session shows that it is the missing panel, and not a failed load, that keeps the
            // session's screen away.
            delete widget;
            pending.complete(std::make_shared<PlayAlongSession>());
        }
        else
        {
            pending.complete(nullptr);
        }
        // The future has to finish in both cases, even when the panel that started the road no
        // longer exists.
        ASSERT_TRUE(waitFor([&] { return road.isFinished(); }));
        EXPECT_EQ(stops, c.stops);
        EXPECT_EQ(kits(), c.kits);
        EXPECT_FALSE(loading().progress());
        EXPECT_EQ(sessionsShown, 0);
        // In the other case the widget was deleted above, and a second delete would be undefined.
        if (!c.panelGone)
        {
            delete widget;
        }
    }
}

// Uses a tutorial course, whose one start button has to lead to the performance mode, and follows
// the page on the navigator through to the return.
TEST_F(ChapterLevelTest, APerformanceIsPushedOnTheRootNavigatorAndTheTutorialStartsAPerformance)
{
    Course tutorial = course;
    tutorial.isTutorial = 1;
    ChapterLevelWidget* widget = panel(ChapterLevel::basic, tutorial);
    QTest::mouseClick(widget->startButton(), Qt::LeftButton, {}, widget->startButton()->boxRect().center());
    // Compares the whole list, so a second load from the same click would fail as well.
    ASSERT_EQ(loads, (std::vector<PlayAlongMode>{PlayAlongMode::performance}));
    loading().startHighwayLoading();
    settle();
    // Unlike the practice and perform buttons, the tutorial's start button stays during the
    // loading, but disabled.
    EXPECT_FALSE(widget->startButton()->isButtonEnabled());
    // Remembered before the load is answered, since the wait below recognises the session by the
    // page having changed.
    QWidget* before = navigator.currentPage();
    pending.complete(std::make_shared<PlayAlongSession>());
    ASSERT_TRUE(waitFor([&] { return navigator.currentPage() != before; }));
    // The cast relies on the stub session screen being a plain QLabel; a test with a real screen
    // must not copy it.
    EXPECT_EQ(static_cast<QLabel*>(navigator.currentPage())->text(), QStringLiteral("Session"));
    EXPECT_EQ(stops, 0);
    // The return stops the song once and makes the start button usable again.
    navigator.pop();
    ASSERT_TRUE(waitFor([&] { return stops == 1; }));
    EXPECT_TRUE(widget->startButton()->isButtonEnabled());
    delete widget;
}

// The session switches to a kit of its own and back. The test follows this in three places: the
// model's position, the sounds sent to the library and the kit stored in the user's row.
TEST_F(ChapterLevelKitTest, AVerifiedUsersThirdKitIsSelectedAgainAfterASessionOfCourse20)
{
    ASSERT_TRUE(models.get<UserModel>()->hasVerifiedUser());
    // Positions count from 0, and the test reads positions 2 and 4, so it needs at least five
    // kits.
    ASSERT_GE(kitModel().drumKits().size(), 5u);
    QFuture<void> chosen = kitModel().loadSelectedDrumKit(2, models.get<UserModel>(), nullptr,
                                                          models.get<PositionModel>(), false);
    // Waits for the future and the position together, so that the sounds read next are those of
    // the third kit.
    ASSERT_TRUE(waitFor([&] { return chosen.isFinished() && kitModel().selectedKitPosition() == 2; }));
    settle();
    // back() on an empty list is undefined, so the test has to stop here if nothing was sent.
    ASSERT_FALSE(instrumentLists().empty());
    const std::string thirdKitsSounds = instrumentLists().back();

    ChapterLevelWidget::Dependencies real = dependencies();
    // Without a loader of its own the panel uses the play-along presenter with `sessionLoading`.
    real.loadSession = {};
    ChapterLevelWidget* widget = panel(ChapterLevel::basic, course, real);
    QWidget* before = navigator.currentPage();
    QFuture<void> road = widget->playSong(PlayAlongMode::performance);
    // Has to follow playSong(): it waits for the MIDI file of this song to reach the library
    // before it answers.
    answerWithStream();
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.currentPage() != before; }, 20000));
    // The session plays on the course's kit: the fifth.
    ASSERT_TRUE(waitFor([&] { return kitModel().selectedKitPosition() == 4; }));
    EXPECT_NE(instrumentLists().back(), thirdKitsSounds);
    // The user's row follows the session's kit too, so during a session the database holds the
    // fifth kit and not the user's choice.
    EXPECT_EQ(await(users.getUserFromDatabase())->selectedDrumKitId, kitModel().drumKits().at(4).id);

    navigator.pop();
    ASSERT_TRUE(waitFor([&] { return road.isFinished(); }));
    // Waited for separately from the road, so the test does not depend on which of the two comes
    // first.
    ASSERT_TRUE(waitFor([&] { return kitModel().selectedKitPosition() == 2; }));
    // The sounds are compared as a whole: the last list sent has to equal the one from the first
    // choice of the third kit.
    EXPECT_TRUE(waitFor([&] { return instrumentLists().back() == thirdKitsSounds; }));
    EXPECT_EQ(await(users.getUserFromDatabase())->selectedDrumKitId, kitModel().drumKits().at(2).id);
    EXPECT_EQ(stops, 1);
    // A failure reported on the way would have left a toast, and its text is printed to show
    // which.
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(QStringLiteral("; ")).toStdString();
    delete widget;
}

// Two different failures in a row: first no server to reach, then one that answers with an error.
// The panel has to name the right one in both cases and keep the mode for the retry.
TEST_F(ChapterLevelKitTest, AStartTheServerCannotServeSaysWhyAndRetryStartsTheSameModeAgain)
{
    // The chapter is fetched from the server before anything else.
    CoursesDatabaseService coursesDatabase{database};
    CoursesApiService coursesApi{api, coursesDatabase};
    // Set before dependencies() copies `sessionLoading`. The callback refers to a local service,
    // so the panel has to be deleted before the test returns.
    sessionLoading.fetchChapter = [&coursesApi](std::int64_t course, std::int64_t chapter)
    { return coursesApi.getChapter(course, chapter); };
    ClosedPort down;
    // Both clients are moved, so the request meets the closed port whichever of the two it takes.
    api.authenticated().setBaseUrl(down.url());
    api.plain().setBaseUrl(down.url());

    ChapterLevelWidget::Dependencies real = dependencies();
    real.loadSession = {};
    ChapterLevelWidget* widget = panel(ChapterLevel::basic, course, real);
    EXPECT_EQ(widget->failure(), nullptr);
    QTest::mouseClick(widget->practiceButton(), Qt::LeftButton, {},
                      widget->practiceButton()->boxRect().center());
    ASSERT_TRUE(waitFor([&] { return widget->failure() != nullptr; }));
    EXPECT_EQ(widget->failure()->message(),
              QStringLiteral("Can't reach the server, please try again later."));
    // The user sees two texts: the toast says that the start failed, the panel's message above
    // says why.
    EXPECT_EQ(toasts, QStringList{QStringLiteral("Could not start song, please try again")});
    // The buttons are back and the loading is cleared, while the failure is shown instead of the
    // explanation.
    ASSERT_NE(widget->practiceButton(), nullptr);
    EXPECT_TRUE(widget->practiceButton()->isVisible());
    EXPECT_FALSE(widget->explanation()->isVisible());
    EXPECT_FALSE(loading().progress());
    saveShot(*widget, QStringLiteral("chapter_level_server_unreachable"));

    // Back, but failing: Retry starts practice again and says what went wrong now.
    api.authenticated().setBaseUrl(server.Url());
    api.plain().setBaseUrl(server.Url());
    server.Route("/courses/20/chapters/7", answer("", 500));
    // Read anew after the failure and not used past the click, since the failure may be replaced
    // when the start begins again.
    KadenzoButton* retry = widget->failure()->retryButton();
    QTest::mouseClick(retry, Qt::LeftButton, {}, retry->boxRect().center());
    // Exactly one request: the first start went to the closed port and never arrived at this
    // server.
    ASSERT_TRUE(waitFor([&] { return server.RequestsFor("/courses/20/chapters/7").size() == 1; }));
    EXPECT_EQ(widget->startedMode(), PlayAlongMode::practice);
    ASSERT_TRUE(waitFor(
        [&]
        {
            // The failure may be missing while the new load runs, so it is checked for null before
            // its message is read.
            return widget->failure() != nullptr &&
                   widget->failure()->message() ==
                       QStringLiteral("Something went wrong, please try again later");
        }));
    // One toast for each of the two failed starts.
    EXPECT_EQ(toasts.size(), 2);
    delete widget;
}

// A free-practice start from the panel on the real presenter, practice
// screen and play-along screen, with the app's tutorial popovers.
class ChapterPracticeTutorialTest : public ChapterLevelKitTest
{
protected:
    TestScreenFactory tutorials;
    // What the practice screen of a run works with.
    PracticeScreen::Dependencies practice;

    ChapterPracticeTutorialTest()
    {
        // Opens the app's own dialog and passes `closed` on, so that whoever asked for the popover
        // learns when it has gone and can show the next.
        tutorials.tempoDialog = [](QWidget* context, std::function<void()> closed)
        { TutorialDialogs::showTempoDialog(context, std::move(closed)); };
        tutorials.volumeDialog = [](QWidget* context, std::function<void()> closed)
        { TutorialDialogs::showVolumeDialog(context, std::move(closed)); };
        tutorials.loopDialog = [](QWidget* context, std::function<void()> closed)
        { TutorialDialogs::showLoopDialog(context, std::move(closed)); };
        practice.models = &models;
        // Copied from the kit fixture, whose constructor has filled `sessionLoading` by the time
        // this one runs.
        practice.loading = sessionLoading;
        practice.preferences = &preferences;
        practice.detachSession = [this] { resetSongModels(*interop); };
        // Runs when the practice screen needs a play-along screen. It gets the test's clock, so
        // the count-in passes only when the test advances it.
        practice.sessionScreen = [this](std::shared_ptr<PlayAlongSession> session) -> QWidget*
        {
            PlayAlongScreen::Dependencies screen;
            screen.models = &models;
            screen.preferences = &preferences;
            screen.sender = &interop->sender();
            screen.detachSession = [this] { resetSongModels(*interop); };
            screen.clock = &clock;
            screen.screens = &tutorials;
            return new PlayAlongScreen(std::move(session), screen);
        };
    }

    // The title of the one tutorial card shown, or "" when none is.
    QString shownCard()
    {
        const QList<TutorialDialog*> cards = navigator.findChildren<TutorialDialog*>();
        QStringList titles;
        for (TutorialDialog* card : cards)
        {
            if (card->isVisible())
            {
                for (StyledLabel* label : card->findChildren<StyledLabel*>())
                {
                    titles.append(label->text());
                }
                // Takes the first label found in the card as its title. value(0) gives an empty
                // string for a card without labels, where at(0) would fail.
                return titles.value(0);
            }
        }
        return {};
    }
    // Saves the navigator once the popovers have faded in.
    void saveStill(const QString& name)
    {
        EXPECT_TRUE(waitFor(
            [this]
            {
                for (const QAbstractAnimation* animation : navigator.findChildren<QAbstractAnimation*>())
                {
                    // An animation with a negative loop count repeats for ever; waiting for it as
                    // well would never end.
                    if (animation->state() == QAbstractAnimation::Running && animation->loopCount() >= 0)
                    {
                        return false;
                    }
                }
                return true;
            }));
        saveShot(navigator, name);
    }
    void pressCardButton()
    {
        for (TutorialDialog* card : navigator.findChildren<TutorialDialog*>())
        {
            if (card->isVisible())
            {
                QTest::mouseClick(card->button(), Qt::LeftButton, {}, card->button()->boxRect().center());
                // Leaves at once after the click, because closing the card may delete widgets that
                // the list still points to.
                return;
            }
        }
        // Fails the test with a reason when nothing is visible, so a missing card is not mistaken
        // for a pressed one.
        ADD_FAILURE() << "no card to press";
    }
};

// Walks the whole tutorial: the pause card before the song starts, then tempo, volume and loop in
// turn at the first pause, and no card at the second.
TEST_F(ChapterPracticeTutorialTest, AFirstFreePracticeRunShowsTheTempoPopoverAtItsFirstPauseAndWaitsForIt)
{
    navigator.resize(1131, 846);
    // The stored value 1 stands for free practice, as the test of the stored mode above shows.
    preferences.setInt(QLatin1String(kPracticeModeKey), 1);
    ChapterLevelWidget::Dependencies real = dependencies();
    real.loadSession = {};
    real.practiceScreen = [this](std::shared_ptr<PlayAlongSession> session, PracticeMode mode,
                                 const GuidedPracticeOptions& options) -> QWidget*
    { return new PracticeScreen(std::move(session), mode, options, practice); };
    ChapterLevelWidget* widget = panel(ChapterLevel::basic, course, real);
    QFuture<void> road = widget->playSong(PlayAlongMode::practice);
    answerWithStream();
    // From here on `practice` is the page and hides the fixture's member of that name. The
    // callback above still means the member, since it was written before this line.
    PracticeScreen* practice = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&]
        {
            // The page is looked up again on each try, and its main button may come later than the
            // page itself, so both are waited for.
            practice = qobject_cast<PracticeScreen*>(navigator.currentPage());
            return practice != nullptr && practice->mainButton() != nullptr;
        },
        20000));
    EXPECT_EQ(practice->selectedMode(), PracticeMode::freePractice);
    // A first practice run: the presenter has scheduled the tutorial.
    EXPECT_EQ(preferences.getBool(QStringLiteral("show_practice_tutorial")), true);
    // Starts the run: the play-along screen is pushed on top of the practice screen, which stays
    // below it.
    QTest::mouseClick(practice->mainButton(), Qt::LeftButton, {}, practice->mainButton()->boxRect().center());
    PlayAlongScreen* screen = nullptr;
    ASSERT_TRUE(waitFor(
        [&]
        {
            screen = qobject_cast<PlayAlongScreen*>(navigator.currentPage());
            return screen != nullptr;
        }));

    // The song waits for the pause popover, then counts in.
    clock.advance(1);
    ASSERT_TRUE(waitFor([&] { return shownCard() == QStringLiteral("Pause Song"); }))
        << shownCard().toStdString();
    // The library must not have been told to start while the pause card is still open.
    EXPECT_EQ(hostMethods().count(QStringLiteral("startPracticeMode")), 0);
    saveStill(QStringLiteral("chapter_level_practice_pause_popover"));
    pressCardButton();
    ASSERT_TRUE(waitFor([&] { return shownCard().isEmpty(); }));
    // Closing the card starts practice mode, and exactly once.
    EXPECT_TRUE(waitFor([&] { return hostMethods().count(QStringLiteral("startPracticeMode")) == 1; }));
    // Moves the clock over the count-in delay, so that the song is under way before it is paused.
    clock.advance(PlayAlongScreen::kCountInDelayMs);
    settle();
    PlaybackModel* playback = screen->session().playback;
    // Stops the test if the song is still paused, as pressing pause would then not be the first
    // pause of the run.
    ASSERT_NE(playback->state(), PlaybackType::paused);

    // The first pause: the tempo popover, and nothing after it until it goes.
    playback->pausePressed();
    ASSERT_TRUE(waitFor([&] { return shownCard() == QStringLiteral("Adjust Tempo"); }))
        << shownCard().toStdString();
    saveStill(QStringLiteral("chapter_level_practice_tempo_popover"));
    // Gives a following card the chance to appear too early; the tempo card has to stay until its
    // button is pressed.
    settle();
    EXPECT_EQ(shownCard(), QStringLiteral("Adjust Tempo"));
    // Closing one card opens the next, so three presses lead through tempo, volume and loop.
    pressCardButton();
    EXPECT_TRUE(waitFor([&] { return shownCard() == QStringLiteral("Adjust Volume"); }))
        << shownCard().toStdString();
    pressCardButton();
    EXPECT_TRUE(waitFor([&] { return shownCard() == QStringLiteral("Loop Sections"); }))
        << shownCard().toStdString();
    pressCardButton();
    ASSERT_TRUE(waitFor([&] { return shownCard().isEmpty(); }));
    // The presenter set this to true at the start of the run; with the last card closed it is
    // false, which keeps later pauses quiet.
    EXPECT_EQ(preferences.getBool(QStringLiteral("show_practice_tutorial")), false);

    // Once is enough: the next pause shows nothing.
    playback->playPressed(screen->session().playAlong, 0.0);
    playback->pausePressed();
    settle();
    EXPECT_TRUE(shownCard().isEmpty()) << shownCard().toStdString();
    // Two pages lie on top of the panel's: the first pop removes the play-along screen, the second
    // the practice screen, and then the road can finish.
    navigator.pop();
    navigator.pop();
    EXPECT_TRUE(waitFor([&] { return road.isFinished(); }));
    delete widget;
}

class ChapterSongPreviewTest : public ChapterLevelTest
{
protected:
    // The id picks the route and the cache entry, so different ids keep previews apart. It also
    // sets the place: chapter 7 sits at y 90 and chapter 8 at y 100. The caller deletes the
    // button.
    ChapterSongPreview* preview(std::int64_t chapterId)
    {
        Chapter of = chapter;
        of.id = chapterId;
        auto* button = new ChapterSongPreview(of, &songs, &clock, nullptr, navigator.currentPage());
        button->move(20, 20 + int(chapterId) * 10);
        button->show();
        return button;
    }
    // Pads the MP3 data with 'x' up to `bytes`. leftJustified does not shorten, so `bytes` must be
    // at least the length of the data for the size to come out right.
    void serve(std::int64_t chapterId, int bytes)
    {
        server.Route(QStringLiteral("/courses/20/chapters/%1/preview").arg(chapterId).toUtf8(),
                     answer(mp3().leftJustified(bytes, 'x')));
    }
    SampleModel& samples() { return *models.get<SampleModel>(); }
};

// Tests both sides of the limit: 1001 bytes are played, 1000 are answered with the toast and never
// reach the library.
TEST_F(ChapterSongPreviewTest, APreviewOfMoreThan1000BytesPlaysASecondLaterAndOfFewerTheToast)
{
    const struct
    {
        int bytes;
        bool plays;
    } cases[] = {{1001, true}, {1000, false}};
    // Counts up with the cases, so the second download cannot be answered from the first one's
    // cached file.
    std::int64_t id = 7;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        serve(id, c.bytes);
        // The fake library keeps its calls over both cases, so each case compares with the counts
        // from before its tap.
        const std::size_t sent = callCount("sendMusicFiles");
        const std::size_t played = callCount("playSong");
        ChapterSongPreview* button = preview(id);
        EXPECT_EQ(button->caption(), QStringLiteral("Preview"));
        button->tap();
        EXPECT_TRUE(button->isLoading());
        EXPECT_EQ(button->caption(), QStringLiteral("Loading..."));
        EXPECT_TRUE(button->spinner()->isVisible());
        saveShot(*button, QStringLiteral("chapter_song_preview_loading"));
        // Ends on either outcome: the file was sent, or the loading was given up. Waiting for the
        // sending alone would time out in the 1000 byte case.
        ASSERT_TRUE(waitFor([&] { return callCount("sendMusicFiles") > sent || !button->isLoading(); }));
        settle();
        if (c.plays)
        {
            EXPECT_EQ(callCount("setVolume"), callCount("sendMusicFiles"));
            // Sending the file does not start it. The start is due 1000 ms later, so it must be
            // missing at 999 and there after one more.
            EXPECT_EQ(callCount("playSong"), played);
            clock.advance(999);
            EXPECT_EQ(callCount("playSong"), played);
            clock.advance(1);
            settle();
            EXPECT_EQ(callCount("playSong"), played + 1);
            EXPECT_TRUE(button->isPlaying());
            EXPECT_EQ(button->iconAsset(), QStringLiteral("assets/images/courses/pause-button.png"));
            // A tap on the playing preview only stops it.
            button->tap();
            EXPECT_FALSE(button->isPlaying());
            EXPECT_FALSE(button->isLoading());
            // The count covers the whole test, and 1 is right because just the first case comes to
            // play.
            EXPECT_EQ(callCount("stopSong"), 1u);
        }
        else
        {
            EXPECT_EQ(callCount("sendMusicFiles"), sent);
            EXPECT_FALSE(button->isLoading());
            auto* toast = navigator.findChild<KadenzoToastWidget*>();
            ASSERT_NE(toast, nullptr);
            EXPECT_EQ(toast->title(), QStringLiteral("Could not download the preview, please try again"));
        }
        delete button;
        ++id;
    }
}

// Two taps must lead to a single download, and its result must not be played once the preview has
// been stopped.
TEST_F(ChapterSongPreviewTest, ASecondTapWhileLoadingIsIgnoredAndAStopDuringTheDownloadSendsNothing)
{
    serve(7, 2000);
    ChapterSongPreview* button = preview(7);
    button->tap();
    button->tap();
    EXPECT_TRUE(button->isLoading());
    // The course screen stops it while the download runs.
    samples().endPlaying(true);
    settle();
    // The download arrives (and is kept in the cache) but is dropped.
    ASSERT_TRUE(waitFor(
        [&] { return readCached(QStringLiteral("/courses/20/chapters/7/preview.mp3")).size() == 2000; }));
    settle();
    // Twice the second's wait, so a start that was still planned would have happened by now.
    clock.advance(2000);
    settle();
    // The second tap made no request of its own.
    EXPECT_EQ(server.Requests().size(), 1);
    EXPECT_EQ(callCount("sendMusicFiles"), 0u);
    EXPECT_EQ(callCount("playSong"), 0u);
    delete button;
}

// Both buttons share the fixture's sample model, so starting one preview has to be visible on the
// other.
TEST_F(ChapterSongPreviewTest, ATapStopsAnotherChaptersPreviewAndStartsItsOwn)
{
    serve(8, 2000);
    ChapterSongPreview* other = preview(7);
    ChapterSongPreview* button = preview(8);
    // Marks chapter 7 as playing directly in the model, without a download, which is why only
    // chapter 8 has a route.
    samples().startPlaying(7);
    EXPECT_TRUE(other->isPlaying());
    button->tap();
    // The stop comes with the tap itself, before the new preview has been downloaded.
    EXPECT_EQ(callCount("stopSong"), 1u);
    EXPECT_FALSE(other->isPlaying());
    EXPECT_TRUE(button->isLoading());
    ASSERT_TRUE(waitFor([&] { return callCount("sendMusicFiles") == 1; }));
    clock.advance(1000);
    settle();
    EXPECT_TRUE(button->isPlaying());
    delete other;
    delete button;
}

// The second's wait before the start belongs to the shared sample model: the
// page may be left meanwhile, and the preview still starts and the loading
// mark still clears, so that no other button stays refused.
TEST_F(ChapterSongPreviewTest, TheStartWaitsOnWhenTheButtonGoes)
{
    serve(7, 2000);
    ChapterSongPreview* button = preview(7);
    button->tap();
    ASSERT_TRUE(waitFor([&] { return callCount("sendMusicFiles") == 1; }));
    settle();
    // The file has been sent but the second has not begun to pass, so the button goes right in the
    // middle of the wait.
    delete button;
    clock.advance(999);
    EXPECT_EQ(callCount("playSong"), 0u);
    // The chapter stays marked as loading until the start, even without its button.
    EXPECT_EQ(samples().loadingId(), std::optional<int>(7));
    clock.advance(1);
    settle();
    EXPECT_EQ(callCount("playSong"), 1u);
    EXPECT_EQ(samples().playingId(), std::optional<int>(7));
    EXPECT_FALSE(samples().loadingId().has_value());
}

// Needs no fixture, since the card works from a chapter and its lock state alone.
TEST(ChapterItemDetailsWidget, TheCardShowsTheLockAndTheRodsOutOfEight)
{
    const struct
    {
        bool locked;
        std::optional<double> unlock;
        QColor colour;
    } cases[] = {{true, std::nullopt, QColor(0xE8, 0xE8, 0xE8)},
                 {false, std::nullopt, QColor(0xF8, 0xF8, 0xF8)},
                 {true, 0.5, QColor(0xF0, 0xF0, 0xF0)}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(ChapterItemDetailsWidget::cardColor(c.locked, c.unlock), c.colour);
    }
    Chapter chapter;
    chapter.songTitle = QStringLiteral("A song title long enough to be cut at the card's edge, surely");
    chapter.title = QStringLiteral("Steady eighths with an open hi-hat on every fourth beat of the bar, "
                                   "then fills around the toms before the chorus comes back");
    chapter.earnedBasicTensionRods = 4;
    chapter.earnedModerateTensionRods = 1;
    for (const bool left : {true, false})
    {
        ChapterItemDetailsWidget card(left, chapter, false, std::nullopt);
        card.resize(340, 120);
        card.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
        // The label adds both levels: 4 basic and 1 moderate rod make 5.
        EXPECT_EQ(card.rodsLabelText(), QStringLiteral("5 / 8"));
        // 128 pixels of the width stay free beside the card, on the left when the flag is true and
        // on the right otherwise, so the card is 212 wide in both cases.
        EXPECT_EQ(card.cardRect().width(), 340 - 128);
        EXPECT_EQ(card.cardRect().left(), left ? 128 : 0);
        // U+2026 is the ellipsis. The song title is checked through its shown text, while the
        // chapter title's own text already ends in the ellipsis.
        EXPECT_TRUE(card.songTitle()->shownText().endsWith(QChar(0x2026)));
        EXPECT_TRUE(card.chapterTitle()->text().endsWith(QChar(0x2026)));
        if (left)
        {
            saveShot(card, QStringLiteral("chapter_item_details"));
        }
    }
}

// The model, the control and the stored preference have to agree, whichever of the control and the
// model was changed.
TEST(SheetMusicRowWidget, FollowsTheFlagAndChoosingSheetMusicStoresIt)
{
    // A new folder means that no choice is stored, so the row starts at the first segment. The
    // objects below point to one another and are destroyed in the reverse order.
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("preferences.ini")));
    CourseModel courses(&preferences);
    SheetMusicRowWidget row(&courses);
    row.resize(375, 48);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    EXPECT_EQ(row.control()->selectedIndex(), 0);
    EXPECT_EQ(row.control()->items().at(1).title, QStringLiteral("Sheet Music"));
    saveShot(row, QStringLiteral("sheet_music_row"));
    QTest::mouseClick(row.control(), Qt::LeftButton, {}, row.control()->segmentRect(1).center().toPoint());
    EXPECT_TRUE(courses.sheetMusicEnabled());
    EXPECT_EQ(row.control()->selectedIndex(), 1);
    EXPECT_EQ(preferences.getBool(QStringLiteral("sheetMusicEnabled")), true);
    // Changes the model without touching the control, which has to follow by itself.
    courses.toggleSheetMusic();
    EXPECT_EQ(row.control()->selectedIndex(), 0);
}

} // namespace
} // namespace kadenzo::test

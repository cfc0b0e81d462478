// A whole course run on the real native library, playing into the test
// runner's JACK dummy server with the developer's perfect-hits switch on:
// the Courses tab's card opens the course page, chapter 0's moderate level
// is performed to the end of the tests' song, the summary's "Continue"
// closes it, the rod screen announces the one new rod and the path fills
// to chapter 1, which reveals itself.
#include "chapter_level_fixture.h"
#include "jack_capture.h"
#include "jack_server.h"
#include "models/provider/interop_model_binding.h"
#include "test_midi_file.h"

#include "models/provider/course_content_service.h"
#include "models/state/course_model.h"
#include "models/state/notes_model.h"
#include "screens/courses/chapter_popover_widget.h"
#include "screens/courses/course_detail_screen.h"
#include "screens/courses/courses_screen.h"
#include "screens/courses/earned_achievement_screen.h"
#include "screens/courses/highway_summary_screen.h"
#include "screens/play_along/play_along_screen.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/api/courses_api_service.h"
#include "services/database/courses_database_service.h"
#include "support/shown_transients.h"
#include "utils/context/app_context.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/courses/chapter_item_widget.h"
#include "widgets/courses/course_card.h"
#include "widgets/page/styled_label.h"

#include <QFile>

#include <nlohmann/json.hpp>

namespace kadenzo::test
{
namespace
{

// Walks one performance through the real widgets by mouse click, waiting for each screen before
// touching the next. The fixture's constructor registers the server's answers and wires the
// models, the presenter and the session screen together, and the test then only clicks and
// observes. The thread through it all is the moderate rod count of chapter 7: the stored catalogue
// says 2 and the answers given after the run say 3, so the reward text and the re-read chapters
// can be told apart from what was stored before.
constexpr std::int64_t kCourseId = 20;

// Only the ids, the level and the two rod counts vary between rows. The title follows the level,
// so level 0 is "Chapter 0".
nlohmann::json chapterRow(std::int64_t id, std::int64_t level, std::int64_t basicRods,
                          std::int64_t moderateRods)
{
    return {{"id", id},
            {"level", level},
            {"title", "Chapter " + std::to_string(level)},
            {"description", "A song"},
            {"bpms", "120"},
            {"bpm", 120},
            {"songTitle", "Test Groove"},
            {"timeSignatures", {"4/4"}},
            {"artist", "The Test Band"},
            {"hasVocals", false},
            {"hasInstrumentals", true},
            {"hasAlbumArt", false},
            {"earnedBasicTensionRods", basicRods},
            {"earnedModerateTensionRods", moderateRods},
            {"drumHead", false}};
}

// Course 20 with three chapters; chapter 0 (id 7) holds `moderateRods`.
nlohmann::json courseRow(std::int64_t moderateRods)
{
    // The course's rod total is kept in step with the chapter rows by hand: chapter 7 has 3 basic
    // rods plus `moderateRods`, the other two have none. courseRow(2) therefore totals 5 and
    // courseRow(3) totals 6; a change to a chapter row needs the same change here.
    return {{"id", kCourseId},
            {"level", 1},
            {"title", "Rock Basics"},
            {"description", "Grooves for every drummer, one song at a time."},
            {"chapterCount", 3},
            {"earnedTensionRods", 3 + moderateRods},
            {"earnedDrumHeads", 0},
            {"earnedDrumKeys", 0},
            {"tutorial", false},
            {"news", ""},
            {"chapters", nlohmann::json::array({chapterRow(7, 0, 3, moderateRods), chapterRow(8, 1, 0, 0),
                                                chapterRow(9, 2, 0, 0)})}};
}

QByteArray body(const nlohmann::json& json)
{
    return QByteArray::fromStdString(json.dump());
}

// Presses a button where a pointer would.
void pressButton(KadenzoButton* button)
{
    // A fatal assertion in a helper returns from the helper only. After a null button the failure
    // is recorded, but the calling test runs on.
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
}

// Listens to the JACK server before the library opens its output.
struct RunListener
{
    JackCapture capture;
    // Initialised from `capture`, so it must stay declared after it. The set holds the clients
    // that had outputs before the library was loaded, which is how the library's own are
    // recognised later.
    std::set<std::string> otherClients = capture.outputClients();
};

// RunListener comes first because bases are constructed in the order they are listed: the snapshot
// of JACK clients has to be taken before ChapterLevelKitTest receives the library's path. The
// other way round, the library's outputs could already be in the snapshot and would not count as
// new.
class CourseRunEndToEnd : protected RunListener, public ChapterLevelKitTest
{
protected:
    // The members below are built before this body runs, so their addresses can be handed out
    // here. The dependency structs hold pointers into the fixture and are usable only while it
    // lives.
    CourseRunEndToEnd() : ChapterLevelKitTest(QString::fromUtf8(KADENZO_LIBRARY_PATH))
    {
        // The session's run is posted through the notes hub's tracking handler.
        ActivityTrackingHandler::Dependencies tracking;
        tracking.activity = &activity;
        // The chapter counts as fetched at once, so tracking makes no request of its own for it.
        tracking.fetchChapter = [](std::int64_t, std::int64_t) { return QtFuture::makeReadyFuture(); };
        tracking.chapterDifficulty = [](std::int64_t chapterId, ChapterLevel level)
        { return QtFuture::makeReadyFuture(std::optional<Difficulty>(difficultyOf(chapterId, level))); };
        // The factory copies `tracking`, since the local is gone by the time a model created later
        // would read it.
        models.provide<NotesModel>(
            [tracking]
            { return std::make_unique<NotesModel>(std::make_unique<ActivityTrackingHandler>(tracking)); });

        // Filled by position, so the entries must follow the order of the struct's fields. The
        // presenter's toasts go to the fixture's `toasts`, apart from those collected by
        // `transients`; the test joins both lists at its end.
        const PlayAlongPresenter::Dependencies presenter{
            &models,
            &preferences,
            interop.get(),
            [](std::int64_t, std::int64_t) { return QtFuture::makeReadyFuture(); },
            [](std::int64_t chapterId, ChapterLevel level)
            { return QtFuture::makeReadyFuture(std::optional<Difficulty>(difficultyOf(chapterId, level))); },
            [this](QObject*, const QString& text) { toasts.append(text); },
            &clock,
            QStringLiteral(KADENZO_TEST_ASSET_DIR),
            &songs,
            nullptr,
            appContext().images,
            [](const QString& key) { return appContext().text(key); }};

        PlayAlongScreen::Dependencies screen;
        screen.models = &models;
        screen.preferences = &preferences;
        screen.sender = &interop->sender();
        // Gives the session a way to reset the song's models on the same interop object that feeds
        // them.
        screen.detachSession = [this] { resetSongModels(*interop); };
        screen.fetchProgress = [this](std::int64_t chapterId, int level)
        { return activity.fetchChapterProgress(chapterId, level); };
        screen.loading = presenter;
        level.preferences = &preferences;
        level.loading = presenter;
        // Captures `screen` by value because the panels call this long after the constructor has
        // returned. The session is moved into the new screen.
        level.sessionScreen = [screen](std::shared_ptr<PlayAlongSession> session) -> QWidget*
        { return new PlayAlongScreen(std::move(session), screen); };

        courses().setServices({&coursesDatabase, &coursesApi, &activity});
        // Nobody plays during the test, so the grade expected of the summary rests on this switch.
        courses().setShowPerfectHits(true);
        // Both flags are stored before any page exists, so the course page and the summary find
        // them already set.
        preferences.setBool(CourseDetailScreen::kShowedCourse, true);
        preferences.setBool(QStringLiteral("summary_tutorial_shown"), true);

        // Fatal assertions cannot be used in a constructor. If the file does not open, the failure
        // is recorded and the route below is given empty data.
        QFile instruments(QStringLiteral(KADENZO_TEST_SONGS_DIR "/instruments.mp3"));
        EXPECT_TRUE(instruments.open(QIODevice::ReadOnly));
        server.Route("/courses/20/chapters/7/moderate/midi", answer(testSong().file()));
        server.Route("/courses/20/chapters/7/instrumentals", answer(instruments.readAll()));
        server.Route("/tooltips", answer("[]"));
        // The list holds 2 moderate rods and the single course below holds 3. A 3 in the model can
        // thus only have come from reading the course again after the run.
        server.Route("/courses", answer(body(nlohmann::json::array({courseRow(2)}))));
        // What the server holds once the run has been posted.
        server.Route("/courses/20", answer(body(courseRow(3))));
        // The answer names the chapter's new total of 3 rods, not the gain. Against the 2 in the
        // stored catalogue that makes the one rod the reward screen speaks of.
        server.Route("/tracking/play-session",
                     answer(body(nlohmann::json::array({{{"courseId", kCourseId},
                                                         {"courseTitle", "Rock Basics"},
                                                         {"chapterId", 7},
                                                         {"difficulty", "Moderate"},
                                                         {"type", "EarnedTensionRods"},
                                                         {"earnedTensionRods", 3},
                                                         {"earnedDrumKeys", 0}}}))));
        server.Route("/tracking/chapter/progress/7/1", answer("[]"));
    }
    static Difficulty difficultyOf(std::int64_t chapterId, ChapterLevel level)
    {
        // The id depends on the level alone: two levels of a chapter differ, while the same level
        // of two chapters shares one id.
        Difficulty difficulty;
        difficulty.id = 300 + int(level);
        difficulty.chapterId = chapterId;
        difficulty.difficulty = apiName(level);
        return difficulty;
    }

    CourseModel& courses() { return *models.get<CourseModel>(); }

    // Called when a card opens its page, by which time the constructor has filled `level`.
    CourseDetailScreen::Services pageServices()
    {
        CourseDetailScreen::Services services;
        services.models = &models;
        services.preferences = &preferences;
        services.api = &coursesApi;
        services.database = &coursesDatabase;
        services.activity = &activity;
        services.level = level;
        return services;
    }

    // Null while a page of another type is on top, which lets the waits below poll for a screen by
    // its type.
    template <typename T> T* shown() { return qobject_cast<T*>(navigator.currentPage()); }

    // What the chapters' level panels load and show sessions with.
    ChapterLevelWidget::Dependencies level;
    // The order matters from here: the API service takes the database, and the content service
    // takes both.
    CoursesDatabaseService coursesDatabase{database};
    CoursesApiService coursesApi{api, coursesDatabase};
    // The courses' content on the stored catalogue, as the app has it.
    CourseContentService content{coursesDatabase, coursesApi, models};
    // The toasts the pages show, beside the presenter's.
    ShownTransients transients;
};

TEST_F(CourseRunEndToEnd, AModeratePerformanceEarnsItsRodAndThePathFillsToTheNextChapter)
{
    ASSERT_TRUE(capture.isOpen()) << missingJackServerMessage();
    ASSERT_TRUE(QTest::qWaitFor([this] { return interop->sender().isReady(); }, 10000)) << "no setupComplete";
    // Each poll tries to connect outputs of clients outside the snapshot and goes on until at
    // least one is connected. This is done before the song starts, so that its output has
    // somewhere to go.
    ASSERT_TRUE(QTest::qWaitFor([this] { return capture.connectNewOutputs(otherClients) > 0; }, 10000))
        << "the library opened no JACK output";

    // The Courses tab lists the stored catalogue; its card opens the page.
    await(coursesApi.getCourses(&courses()));
    CoursesScreen::Services tabServices;
    tabServices.api = &coursesApi;
    tabServices.content = &content;
    tabServices.coursePage = [this](const Course& course, const QList<Tooltip>& tooltips) -> QWidget*
    { return new CourseDetailScreen(course, tooltips, std::nullopt, std::nullopt, pageServices()); };
    // The tab is a child of the navigator's current page, so a course page opened from it comes to
    // lie above it and the tab is back once that page closes.
    auto* tab = new CoursesScreen(models, tabServices, navigator.currentPage());
    tab->resize(navigator.size());
    tab->show();
    ASSERT_TRUE(
        QTest::qWaitFor([tab] { return tab->cards().size() == 1 && tab->cards().front()->course(); }));
    saveShot(navigator, QStringLiteral("course_run_tab"));
    CourseCard* card = tab->cards().front();
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown<CourseDetailScreen>() != nullptr; }, 5000))
        << "the card opened no course page";
    // A QPointer turns null if the page is destroyed while the session, the summary and the reward
    // come and go above it; it is checked again before its later use.
    QPointer<CourseDetailScreen> page = shown<CourseDetailScreen>();
    EXPECT_TRUE(server.RequestsFor("/courses/20").isEmpty()) << "stored chapters are fetched again";
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->rows().size() == 3; }));

    // Chapter 0 (a click on its head), the moderate tab, Perform.
    ChapterItemWidget* first = page->rows().front();
    // An even row has its head on the left, so the click lands a quarter of the way in: at x 93
    // for a row 375 wide.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() / 4, 60));
    // Waiting for full opacity keeps the next clicks from reaching a popover that is still fading
    // in.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page->popoverVisible() && page->popoverOpacity() == 1.0; }, 5000))
        << "chapter 0 opened no popover";
    EXPECT_EQ(page->popoverChapterIndex(), 0);
    page->popover()->selectTab(1);
    ChapterLevelWidget* moderate = nullptr;
    // The panel and its button may appear some time after the tab is chosen, so both are looked up
    // again on each poll. The last value stays in `moderate` for the click that follows.
    ASSERT_TRUE(QTest::qWaitFor(
        [&]
        {
            moderate = page->popover()->levelPanel(ChapterLevel::moderate);
            return moderate && moderate->performButton() && moderate->performButton()->isVisible();
        }))
        << "moderate has no Perform button";
    pressButton(moderate->performButton());

    // The song is downloaded, handed to the library and played to its end.
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown<PlayAlongScreen>() != nullptr; }, 20000))
        << "no session was shown";
    EXPECT_EQ(kitModel().selectedKitPosition(), 4) << "the session plays on the course's kit";
    // The longest wait of the test, because the song plays through in real time.
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown<PlayAlongSummaryScreen>() != nullptr; }, 40000))
        << "no summary after the song";
    PlayAlongSummaryScreen* summary = shown<PlayAlongSummaryScreen>();
    EXPECT_GT(summary->summary().grade, 0.8);
    // One request exactly: a run posted twice would be counted twice by the server.
    EXPECT_EQ(server.RequestsFor("/tracking/play-session").size(), 1);
    auto* proceed = summary->findChild<KadenzoButton*>(QStringLiteral("summaryPrimaryButton"));
    ASSERT_NE(proceed, nullptr);
    EXPECT_EQ(proceed->title(), QStringLiteral("Continue"));
    pressButton(proceed);

    // Back on the page: the rod screen announces the one new rod.
    EarnedAchievementScreen* reward = nullptr;
    // Searched among all descendants of the navigator rather than through shown(), so it is found
    // wherever it is placed in the tree.
    ASSERT_TRUE(QTest::qWaitFor(
        [&]
        {
            reward = navigator.findChild<EarnedAchievementScreen*>();
            return reward && reward->isVisible();
        },
        10000))
        << "no reward screen after the summary";
    EXPECT_EQ(reward->descriptionLabel()->text(), QStringLiteral("You've earned 1 tension rod."));
    saveShot(*reward, QStringLiteral("course_run_reward"));
    pressButton(reward->nextButton());

    // The path fills from chapter 0 to chapter 1, which reveals itself; the
    // chapters are read again as the server now holds them.
    ASSERT_TRUE(page);
    // Index 0 names the row whose path is filled, not the chapter that is revealed, which is the
    // next one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->unlockPathIndex() == 0; }, 5000))
        << "the path was not marked";
    ASSERT_TRUE(QTest::qWaitFor(
        [&]
        {
            // An empty optional means that the row is not being revealed at all, which differs
            // from a reveal at 0. Row 1 must reach 1.0, while row 2 must stay empty.
            const std::optional<double> unlock = page->rows()[1]->unlockProgress();
            return page->rows()[0]->pathProgress() == 1.0 && unlock && *unlock == 1.0;
        },
        5000))
        << "the path did not fill to chapter 1";
    EXPECT_EQ(page->rows()[2]->unlockProgress(), std::nullopt);
    // The stored 2 has to become 3 through the request for the course, which may end after the
    // animation does.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            return courses().chapters().size() == 3 &&
                   courses().chapters().at(0)->earnedModerateTensionRods == 3;
        },
        10000))
        << "the chapters were not read again";
    saveShot(navigator, QStringLiteral("course_run_path"));
    toasts << transients.toasts;
    // Any toast from the presenter or the pages fails the test, with its text in the message.
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(QStringLiteral("; ")).toStdString();
}

} // namespace
} // namespace kadenzo::test

/*
 * Builds what a practice screen needs around it for one test: a temporary database, a local HTTP
 * server with canned answers, credentials, the model registry and a navigator. A test usually
 * stores loops first and then calls open, which makes a session, pushes the screen and waits until
 * it has read those loops. What the screen asks of the outside ends in the callbacks from
 * dependencies, which record it in lists and counters that the test reads or answers. closeSession
 * takes the pushed page away again, and the destructor closes whatever is still open before the
 * models go.
 */
#pragma once

// The practice screen's tests: the session models on the bridge, the loops
// stored from and the progress reset on the loopback server, the screen on a
// navigator offscreen.
#include "models/provider/interop_model_binding.h"
#include "play_along_fixture.h"
#include "shared_widgets_test_support.h"

#include "models/play_along/play_along_presenter.h"
#include "models/provider/model_registry.h"
#include "models/responses/tokens.h"
#include "models/state/animated_image_model.h"
#include "models/state/course_model.h"
#include "models/state/guided_practice_model.h"
#include "models/state/notes_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "screens/courses/practice_screen.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/api/activity_api_service.h"
#include "services/api/api_client.h"
#include "services/api/courses_api_service.h"
#include "services/database/courses_database_service.h"
#include "services/database/database_handler.h"
#include "services/storage/memory_credential_store.h"
#include "utils/context/app_context.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/inputs/kadenzo_segmented_control.h"
#include "widgets/inputs/kadenzo_step_slider.h"
#include "widgets/inputs/kadenzo_switch.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/tabular_figures_label.h"
#include "widgets/practice/guided_path_widget.h"
#include "widgets/practice/practice_option_card.h"
#include "widgets/practice/practice_tempo_card.h"
#include "widgets/tutorial/tutorial_dialog.h"

#include "support/context_models.h"
#include "support/course_answers.h"
#include "support/loopback_api.h"
#include "test_http_server.h"

#include <QFile>
#include <QLabel>
#include <QPromise>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kadenzo::test
{

inline QByteArray json(const nlohmann::json& value)
{
    return QByteArray::fromStdString(value.dump());
}

// An aggregate, so tests write a loop as {70, 16, 10, true, {1}} in the order of these fields. The
// tags are ids from the skill tag answer routed in the constructor.
struct StoredLoop
{
    std::int64_t id;
    std::int64_t note;
    std::int64_t velocity;
    bool completed;
    std::vector<std::int64_t> tags;
};

class PracticeFixture : public PlayAlongFixture
{
protected:
    PracticeFixture()
        : handler(databaseFolder.path(), preferences, credentials), courses(handler),
          navigator(new QLabel(QStringLiteral("Chapter levels")))
    {
        // The database has to be ready before anything is stored. The check is an EXPECT because a
        // fatal assertion returns from its function, which a constructor can't do.
        QFuture<void> ready = handler.setupDatabase();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ready.isFinished(); }, 20000));

        ApiConfiguration configuration = loopbackApiConfiguration(server.Url(), &credentials);
        configuration.language = [] { return std::optional<QString>(); };
        // A fixed noon for the API client. The tokens below are dated from the same moment, so the
        // access token has an hour left and the refresh token a day, whatever the real date is.
        configuration.now = [] { return QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC); };
        api = std::make_unique<ApiClient>(configuration);
        const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
        Tokens tokens{QStringLiteral("refresh-1"), now.addDays(1), QStringLiteral("access-1"),
                      now.addSecs(3600)};
        credentials.write(CredentialStore::kTokenEntry, tokens.toJsonText(), [](bool) {});
        coursesApi = std::make_unique<CoursesApiService>(*api, courses);
        activity = std::make_unique<ActivityApiService>(*api);

        registry.provide<AnimatedImageModel>([] { return std::make_unique<AnimatedImageModel>(); });
        // The application context points at this fixture's navigator; the destructor clears it
        // again before the navigator is destroyed.
        appContext().applicationKey = &navigator;
        // Tags 1 and 2 are the ids that the stored loops refer to.
        server.Route("/skill-tags",
                     answerWith(200, json({{{"id", 1}, {"type", "Groove"}, {"name", "Backbeat"}},
                                           {{"id", 2}, {"type", "Fill"}, {"name", "Tom run"}}})));
        showAt(navigator, {831, 900});
    }

    // Pops down to the root page, so screens left open by a test that stopped early are closed
    // too. This happens in the body, while the members and the registry still exist; the session
    // list is emptied after the screens are gone.
    ~PracticeFixture() override
    {
        while (navigator.routeCount() > 1)
        {
            navigator.pop();
        }
        EXPECT_TRUE(flushEvents()); // the closed screens go while the context still holds
        appContext().applicationKey = nullptr;
        sessions.clear();
    }

    static TestHttpServer::Response answerWith(int status, const QByteArray& body)
    {
        TestHttpServer::Response response;
        response.status = status;
        response.body = body;
        return response;
    }

    // Chapter 17 of course 3 with a basic part holding `loops`.
    void storeLoops(const std::vector<StoredLoop>& loops)
    {
        // The loops travel as a server answer through the courses service, the way a real chapter
        // would, and are not written to the database directly. Calling this again routes a new
        // answer for the same chapter.
        nlohmann::json stored = nlohmann::json::array();
        for (const StoredLoop& loop : loops)
        {
            stored.push_back({{"id", loop.id},
                              {"note", loop.note},
                              {"velocity", loop.velocity},
                              {"completed", loop.completed},
                              {"skillTagIds", loop.tags}});
        }
        const nlohmann::json chapter = chapterAnswer(stored, "Back Beat Boogie", "The Rim Shots");
        const nlohmann::json course = courseAnswer();
        // Each route is set before its request, and the course is awaited before its chapter is
        // fetched.
        server.Route("/courses/3", answerWith(200, json(course)));
        QFuture<void> first = coursesApi->getCourse(3);
        EXPECT_TRUE(QTest::qWaitFor([&] { return first.isFinished(); }, 20000));
        server.Route("/courses/3/chapters/17", answerWith(200, json(chapter)));
        QFuture<void> second = coursesApi->getChapter(3, 17);
        EXPECT_TRUE(QTest::qWaitFor([&] { return second.isFinished(); }, 20000));
    }

    // The three loops of most tests: the first completed.
    void storeThreeLoops(bool firstCompleted = true, bool allCompleted = false)
    {
        // Stored out of path order on purpose: sorted by note and then velocity the path is 72,
        // 71, 70. The loop that firstCompleted marks is therefore the first stored but the last of
        // the path. With allCompleted set, firstCompleted makes no difference.
        storeLoops({{70, 16, 10, firstCompleted || allCompleted, {1}},
                    {71, 10, 20, allCompleted, {1, 2}},
                    {72, 10, 10, allCompleted, {}}});
    }

    // A loaded practice session of the chapter: sections at 0 (note 10,
    // velocity 10), 4 (10, 20) and 8 s (16, 10).
    // The bridge on the fake library unless a test started it on another.
    KadenzoInterop& bridge()
    {
        // Can be called repeatedly: a library that is already running is kept, whether fake or
        // real, and a fake one is started otherwise. makeSession relies on interop being set
        // afterwards.
        KadenzoInterop& result = interop ? *interop : startReady();
        // The bridge fixture's registry provides the notes, volume and
        // courses models; the courses reach this test's database and server.
        registry.get<CourseModel>()->setServices({&courses, coursesApi.get(), activity.get()});
        return result;
    }

    // The bridge is given a plain pointer to the session's model, so the session is also kept in
    // the sessions list, which holds it until the fixture ends. Each call puts the newest
    // session's model on the bridge.
    std::shared_ptr<PlayAlongSession> makeSession()
    {
        bridge();
        Chapter chapter;
        chapter.id = 17;
        chapter.courseId = 3;
        chapter.bpm = 96.0;
        chapter.songTitle = QStringLiteral("Back Beat Boogie");
        Course course;
        course.id = 3;
        Difficulty difficulty;
        difficulty.id = 5;
        difficulty.difficulty = QStringLiteral("Basic");
        difficulty.chapterId = 17;
        std::shared_ptr<PlayAlongSession> session = PlayAlongSession::create(
            PlayAlongMode::practice, interop->sender(), &preferences, &clock, chapter, course, difficulty);
        // The practice screen reads the song through its session model alone.
        setSongModels(*interop, session->playAlong.get(), nullptr, nullptr);
        // The first three entries are markers of 4 s each and match loops 72, 71 and 70 by note
        // and velocity. The last three are playable notes, one half a second into each section.
        postSong({{0, 0.0, 4.0, 10, 10},
                  {1, 4.0, 4.0, 10, 20},
                  {2, 8.0, 4.0, 16, 10},
                  {3, 0.5, 0.1, 38, 100},
                  {4, 4.5, 0.1, 36, 100},
                  {5, 8.5, 0.1, 42, 100}},
                 {{0.0, 4, 4}}, {{0.0, 96.0}});
        sessions.append(session);
        return session;
    }

    PracticeScreen::Dependencies dependencies()
    {
        PracticeScreen::Dependencies result;
        result.models = &registry;
        result.preferences = &preferences;
        // Hands out a future that stays open until the test adds a result and finishes the
        // promise, so a test can look at the screen while it loads. The request and its promise
        // have the same index in their lists.
        result.loadSession = [this](QWidget*, const Course&, const Chapter& chapter, ChapterLevel level)
        {
            loadRequests.append({chapter.id, int(level)});
            auto promise = std::make_shared<QPromise<std::shared_ptr<PlayAlongSession>>>();
            promise->start();
            pendingLoads.append(promise);
            return promise->future();
        };
        // A plain label takes the session screen's place on the navigator, and the session it was
        // asked for is recorded.
        result.sessionScreen = [this](std::shared_ptr<PlayAlongSession> session) -> QWidget*
        {
            pushed.append(session);
            auto* page = new QLabel(QStringLiteral("Session"));
            page->setObjectName(QStringLiteral("sessionPage"));
            return page;
        };
        // The dialog is left out and the reset callback is kept; a test confirms by calling it.
        result.confirmReset = [this](QWidget*, std::function<void()> reset, std::function<void()>)
        { resetConfirmations.append(std::move(reset)); };
        // Counts the offer and calls neither callback.
        result.offerSaveProgress = [this](QWidget*, std::function<void()>, std::function<void()>)
        { ++saveOffers; };
        result.detachSession = [this] { resetSongModels(*interop); };
        return result;
    }

    // The tempo is set to the song's 96 whatever the caller's options hold. The push is not
    // animated, and the screen is returned once its loops are read, so a test can use its widgets
    // at once.
    PracticeScreen* open(PracticeMode mode = PracticeMode::guidedPractice, GuidedPracticeOptions options = {})
    {
        options.chapterTempo = 96.0;
        auto* screen = new PracticeScreen(makeSession(), mode, options, dependencies());
        PushOptions push;
        push.animated = false;
        navigator.push(screen, push);
        settleLoops(screen);
        return screen;
    }

    // Waits for the list to exist, not for it to have entries, so a chapter without loops also
    // ends the wait.
    static void settleLoops(PracticeScreen* screen)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->loops().has_value(); }, 20000));
        EXPECT_TRUE(flushEvents()); // the rebuild the loops asked for
    }

    static bool waitIdle(PracticeScreen* screen)
    {
        return QTest::qWaitFor([&] { return !screen->isBusy(); }, 20000);
    }

    // Clicks the middle of the button's drawn box, which need not be the middle of the widget. The
    // assertion leaves this helper alone, so a test goes on after a null button, with a failure
    // recorded.
    void press(KadenzoButton* button)
    {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
    }

    // Closes the pushed session screen.
    void closeSession()
    {
        // The routes are the root page, the practice screen and the session page. With fewer than
        // three the pop would close the practice screen itself.
        ASSERT_GT(navigator.routeCount(), 2);
        navigator.pop();
        EXPECT_TRUE(flushEvents()); // the session screen goes and the practice screen hears of it
    }

    // The picture is taken of the whole navigator once its animations have ended, so popovers
    // above the screen are in it.
    void screenshot(PracticeScreen* screen, const QString& name)
    {
        EXPECT_TRUE(settleAnimations(navigator));
        saveScreenshot(navigator, name);
        Q_UNUSED(screen);
    }

    // The first argument of every setPlaybackSpeed call the fake library recorded, in the order of
    // the calls; back() is the speed now in force.
    std::vector<double> speeds() const
    {
        std::vector<double> result;
        for (const FakeCall& call : nativeCalls("setPlaybackSpeed"))
        {
            result.push_back(call.values.at(0).real);
        }
        return result;
    }

    // The order of the members matters: the handler is built from the folder, the preferences and
    // the credentials, and the courses service from the handler. Members are destroyed in reverse,
    // so each user goes before what it uses.
    QTemporaryDir databaseFolder;
    MemoryCredentialStore credentials;
    DatabaseHandler handler;
    TestHttpServer server;
    std::unique_ptr<ApiClient> api;
    CoursesDatabaseService courses;
    std::unique_ptr<CoursesApiService> coursesApi;
    std::unique_ptr<ActivityApiService> activity;
    // The fixture's models are the context's while it lives.
    ContextModels contextModels{registry};
    Navigator navigator;
    QList<std::shared_ptr<PlayAlongSession>> sessions;
    // Sessions in the order their screens were asked for; a test waits for its size to know that a
    // start went through.
    QList<std::shared_ptr<PlayAlongSession>> pushed;
    QList<QPair<std::int64_t, int>> loadRequests;
    QList<std::shared_ptr<QPromise<std::shared_ptr<PlayAlongSession>>>> pendingLoads;
    QList<std::function<void()>> resetConfirmations;
    int saveOffers = 0;
};

} // namespace kadenzo::test

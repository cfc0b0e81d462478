// The practice screen on a navigator, offscreen: the session models on the
// fake native library, the loops stored from and progress reset on the
// loopback server; every test saves what the screen shows.
#include "play_along_fixture.h"
#include "shared_widgets_test_support.h"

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
#include "services/localization/text_lookup.h"
#include "services/storage/memory_credential_store.h"
#include "utils/app_context.h"
#include "utils/navigation/play_along_presenter.h"
#include "widgets/kadenzo_button.h"
#include "widgets/kadenzo_segmented_control.h"
#include "widgets/kadenzo_step_slider.h"
#include "widgets/kadenzo_switch.h"
#include "widgets/navigation/navigator.h"
#include "widgets/practice/guided_path_widget.h"
#include "widgets/practice/practice_option_card.h"
#include "widgets/practice/practice_tempo_card.h"
#include "widgets/tabular_figures_label.h"
#include "widgets/tutorial_dialog.h"

#include "test_http_server.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPromise>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

QByteArray json(const nlohmann::json& value)
{
    return QByteArray::fromStdString(value.dump());
}

struct StoredLoop
{
    std::int64_t id;
    std::int64_t note;
    std::int64_t velocity;
    bool completed;
    std::vector<std::int64_t> tags;
};

class PracticeScreenTest : public PlayAlongFixture
{
protected:
    PracticeScreenTest()
        : handler(databaseFolder.path(), preferences, credentials), courses(handler),
          navigator(new QLabel(QStringLiteral("Chapter levels")))
    {
        QFile arb(QStringLiteral(KADENZO_ENGLISH_ARB));
        arb.open(QIODevice::ReadOnly);
        const QJsonObject english = QJsonDocument::fromJson(arb.readAll()).object();
        setTextLookup([english](const QString& key) { return english.value(key).toString(key); });
        startReady();
        EXPECT_TRUE(waitFor([&] { return true; }));
        QFuture<void> ready = handler.setupDatabase();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ready.isFinished(); }, 20000));

        ApiConfiguration configuration;
        configuration.credentials = &credentials;
        configuration.productionBaseUrl = server.Url();
        configuration.stagingBaseUrl = server.Url();
        configuration.version = QStringLiteral("1.8.3");
        configuration.build = QStringLiteral("381");
        configuration.language = [] { return std::optional<QString>(); };
        configuration.timeZone = [] { return QtFuture::makeReadyFuture(QStringLiteral("Europe/Vienna")); };
        configuration.signOut = []() -> std::optional<QFuture<void>> { return std::nullopt; };
        configuration.now = [] { return QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC); };
        api = std::make_unique<ApiClient>(configuration);
        const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
        Tokens tokens{QStringLiteral("refresh-1"), now.addDays(1), QStringLiteral("access-1"),
                      now.addSecs(3600)};
        credentials.write(CredentialStore::kTokenEntry, tokens.toJsonText(), [](bool) {});
        coursesApi = std::make_unique<CoursesApiService>(*api, courses);
        activity = std::make_unique<ActivityApiService>(*api);

        // The bridge fixture's registry provides the notes, volume and
        // courses models; the courses read this test's database and server.
        registry.get<CourseModel>()->setTagSources({&courses, coursesApi.get()});
        registry.provide<AnimatedImageModel>([] { return std::make_unique<AnimatedImageModel>(); });
        appContext().models = &registry;
        appContext().applicationKey = &navigator;
        server.Route("/skill-tags",
                     answerWith(200, json({{{"id", 1}, {"type", "Groove"}, {"name", "Backbeat"}},
                                           {{"id", 2}, {"type", "Fill"}, {"name", "Tom run"}}})));
        showAt(navigator, {831, 900});
    }

    ~PracticeScreenTest() override
    {
        while (navigator.routeCount() > 1)
        {
            navigator.pop();
        }
        QTest::qWait(10);
        appContext().applicationKey = nullptr;
        appContext().models = nullptr;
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
        nlohmann::json stored = nlohmann::json::array();
        for (const StoredLoop& loop : loops)
        {
            stored.push_back({{"id", loop.id},
                              {"note", loop.note},
                              {"velocity", loop.velocity},
                              {"completed", loop.completed},
                              {"skillTagIds", loop.tags}});
        }
        const nlohmann::json chapter = {
            {"id", 17},
            {"level", 1},
            {"title", "Chapter"},
            {"description", "A song"},
            {"bpms", "96"},
            {"bpm", 96},
            {"songTitle", "Back Beat Boogie"},
            {"timeSignatures", {"4/4"}},
            {"artist", "The Rim Shots"},
            {"hasVocals", true},
            {"hasInstrumentals", true},
            {"hasAlbumArt", false},
            {"earnedBasicTensionRods", 0},
            {"earnedModerateTensionRods", 0},
            {"drumHead", false},
            {"parts", {{{"id", 7}, {"difficulty", "Basic"}, {"unlocked", true}, {"loops", stored}}}}};
        const nlohmann::json course = {{"id", 3},
                                       {"level", 1},
                                       {"title", "Course"},
                                       {"description", ""},
                                       {"chapterCount", 1},
                                       {"earnedTensionRods", 0},
                                       {"earnedDrumHeads", 0},
                                       {"earnedDrumKeys", 0},
                                       {"chapters", nullptr}};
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
        storeLoops({{70, 16, 10, firstCompleted || allCompleted, {1}},
                    {71, 10, 20, allCompleted, {1, 2}},
                    {72, 10, 10, allCompleted, {}}});
    }

    // A loaded practice session of the chapter: sections at 0 (note 10,
    // velocity 10), 4 (10, 20) and 8 s (16, 10).
    std::shared_ptr<PlayAlongSession> makeSession()
    {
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
        auto session = std::make_shared<PlayAlongSession>();
        session->playAlong =
            std::make_unique<PlayAlongModel>(false, nullptr, chapter, course, difficulty, false,
                                             PlayAlongMode::practice, &interop->sender(), &clock);
        interop->setSongModels(session->playAlong.get(), nullptr, nullptr);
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
        result.activity = activity.get();
        result.courses = &courses;
        result.loadSession = [this](QWidget*, const Course&, const Chapter& chapter, ChapterLevel level)
        {
            loadRequests.append({chapter.id, int(level)});
            auto promise = std::make_shared<QPromise<std::shared_ptr<PlayAlongSession>>>();
            promise->start();
            pendingLoads.append(promise);
            return promise->future();
        };
        result.sessionScreen = [this](std::shared_ptr<PlayAlongSession> session) -> QWidget*
        {
            pushed.append(session);
            auto* page = new QLabel(QStringLiteral("Session"));
            page->setObjectName(QStringLiteral("sessionPage"));
            return page;
        };
        result.confirmReset = [this](QWidget*, std::function<void()> reset, std::function<void()>)
        { resetConfirmations.append(std::move(reset)); };
        result.offerSaveProgress = [this](QWidget*, std::function<void()>, std::function<void()>)
        { ++saveOffers; };
        result.detachSession = [this] { interop->resetSongModels(); };
        return result;
    }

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

    static void settleLoops(PracticeScreen* screen)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->loops().has_value(); }, 20000));
        QTest::qWait(20);
    }

    static bool waitIdle(PracticeScreen* screen)
    {
        return QTest::qWaitFor([&] { return !screen->isBusy(); }, 20000);
    }

    void press(KadenzoButton* button)
    {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
    }

    // Closes the pushed session screen.
    void closeSession()
    {
        ASSERT_GT(navigator.routeCount(), 2);
        navigator.pop();
        QTest::qWait(20);
    }

    void screenshot(PracticeScreen* screen, const QString& name)
    {
        QTest::qWait(20);
        saveScreenshot(navigator, name);
        Q_UNUSED(screen);
    }

    std::vector<double> speeds() const
    {
        std::vector<double> result;
        for (const FakeCall& call : nativeCalls("setPlaybackSpeed"))
        {
            result.push_back(call.values.at(0).real);
        }
        return result;
    }

    QTemporaryDir databaseFolder;
    MemoryCredentialStore credentials;
    DatabaseHandler handler;
    TestHttpServer server;
    std::unique_ptr<ApiClient> api;
    CoursesDatabaseService courses;
    std::unique_ptr<CoursesApiService> coursesApi;
    std::unique_ptr<ActivityApiService> activity;
    Navigator navigator;
    QList<std::shared_ptr<PlayAlongSession>> sessions;
    QList<std::shared_ptr<PlayAlongSession>> pushed;
    QList<QPair<std::int64_t, int>> loadRequests;
    QList<std::shared_ptr<QPromise<std::shared_ptr<PlayAlongSession>>>> pendingLoads;
    QList<std::function<void()>> resetConfirmations;
    int saveOffers = 0;
};

TEST_F(PracticeScreenTest, MainButtonFollowsTheCompletedLoops)
{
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
        storeThreeLoops(c.firstCompleted, c.allCompleted);
        PracticeScreen* screen = open();
        ASSERT_TRUE(screen->mainButton());
        EXPECT_EQ(screen->mainButton()->title(), c.title);
        EXPECT_EQ(screen->resetButton() != nullptr, c.reset);
        ASSERT_TRUE(screen->guidedPath());
        EXPECT_EQ(screen->guidedPath()->loops().size(), 3);
        // Sorted by marker note, then velocity.
        EXPECT_EQ(screen->guidedPath()->loops()[0].id, 72);
        EXPECT_EQ(screen->guidedPath()->loops()[1].id, 71);
        EXPECT_EQ(screen->guidedPath()->loops()[2].id, 70);
        screenshot(screen, QStringLiteral("practice_guided_") + QString::fromLatin1(c.name));
        navigator.pop();
        QTest::qWait(10);
    }
}

TEST_F(PracticeScreenTest, AllCompletedStartsFreePracticeWithoutVolumeChanges)
{
    storeThreeLoops(true, true);
    PracticeScreen* screen = open();
    VolumeModel* volume = registry.get<VolumeModel>();
    const bool vocalMuted = volume->isMuted(VolumeType::vocalTrack);
    const bool guideMuted = volume->isMuted(VolumeType::drumsPlayback);
    const double guideLevel = volume->level(VolumeType::drumsPlayback);

    press(screen->mainButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.size() == 1; }, 20000));
    EXPECT_EQ(screen->selectedMode(), PracticeMode::guidedPractice);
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
    volume->updateVolume(VolumeType::drums, 0.8);
    volume->updateVolume(VolumeType::drumsPlayback, 0.3);
    volume->muteVolume(VolumeType::drumsPlayback, true);
    volume->muteVolume(VolumeType::vocalTrack, false);

    press(screen->mainButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.size() == 1; }, 20000));
    EXPECT_TRUE(waitIdle(screen));
    EXPECT_TRUE(screen->isSessionUsed());
    GuidedPracticeModel* guided = pushed[0]->playAlong->guidedPracticeModel();
    ASSERT_TRUE(guided);
    // The first uncompleted loop of the path (sorted: 72, 71, 70) onwards.
    ASSERT_EQ(guided->loops().size(), 2);
    EXPECT_EQ(guided->loops()[0].id, 72);
    EXPECT_EQ(guided->loops()[1].id, 71);
    EXPECT_FALSE(guided->pickedLoops());
    EXPECT_EQ(guided->loopCount(), 3);
    EXPECT_EQ(guided->loopPosition(), 0);
    // Its section is selected and plays at the start tempo.
    ASSERT_FALSE(nativeCalls("setSongSection").empty());
    EXPECT_EQ(nativeCalls("setSongSection").back().values,
              (std::vector<FakeValue>{realValue(0.0), realValue(4.0)}));
    ASSERT_FALSE(speeds().empty());
    EXPECT_DOUBLE_EQ(speeds().back(), 0.7);
    // The vocals muted and the guide at half the drums for the run.
    EXPECT_TRUE(volume->isMuted(VolumeType::vocalTrack));
    EXPECT_FALSE(volume->isMuted(VolumeType::drumsPlayback));
    EXPECT_DOUBLE_EQ(volume->level(VolumeType::drumsPlayback), 0.4);
    // One loop session open, for the first queued loop.
    const auto& tracked = registry.get<NotesModel>()->trackingHandler()->sessions();
    ASSERT_EQ(tracked.size(), 1);

    closeSession();
    EXPECT_FALSE(volume->isMuted(VolumeType::vocalTrack));
    EXPECT_TRUE(volume->isMuted(VolumeType::drumsPlayback));
    EXPECT_DOUBLE_EQ(volume->level(VolumeType::drumsPlayback), 0.3);
}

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
    EXPECT_EQ(guided->loopPosition(), 2);
    EXPECT_EQ(nativeCalls("setSongSection").back().values,
              (std::vector<FakeValue>{realValue(8.0), realValue(4.0)}));
    closeSession();
}

TEST_F(PracticeScreenTest, SecondStartLoadsAFreshSessionAndAFailedLoadFreesTheControls)
{
    storeThreeLoops();
    PracticeScreen* screen = open(PracticeMode::freePractice);
    const auto first = screen->session();
    press(screen->mainButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.size() == 1; }, 20000));
    EXPECT_EQ(pushed[0], first);
    EXPECT_TRUE(loadRequests.isEmpty());
    closeSession();

    // The second start waits for a new session of the same chapter level.
    press(screen->mainButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pendingLoads.size() == 1; }, 20000));
    EXPECT_TRUE(screen->isBusy());
    EXPECT_TRUE(screen->mainButton()->isLoading());
    EXPECT_EQ(loadRequests[0], (QPair<std::int64_t, int>{17, 0}));
    const auto fresh = makeSession();
    pendingLoads[0]->addResult(fresh);
    pendingLoads[0]->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.size() == 2; }, 20000));
    EXPECT_EQ(pushed[1], fresh);
    closeSession();

    // A failed load: nothing pushed, the controls work again.
    press(screen->mainButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pendingLoads.size() == 2; }, 20000));
    pendingLoads[1]->addResult(std::shared_ptr<PlayAlongSession>());
    pendingLoads[1]->finish();
    EXPECT_TRUE(waitIdle(screen));
    QTest::qWait(20);
    EXPECT_EQ(pushed.size(), 2);
    EXPECT_FALSE(screen->mainButton()->isLoading());
    EXPECT_TRUE(screen->modeControl()->segmentsEnabled());
    press(screen->mainButton());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pendingLoads.size() == 3; }, 20000));
    screenshot(screen, QStringLiteral("practice_free_loading"));
}

TEST_F(PracticeScreenTest, EmptyLoopListOpensNoTrackingAndPushesNothing)
{
    storeLoops({});
    PracticeScreen* screen = open();
    EXPECT_FALSE(screen->mainButton()); // no path block without loops
    screen->startSong(std::nullopt, PracticeMode::guidedPractice);
    EXPECT_TRUE(waitIdle(screen));
    QTest::qWait(20);
    EXPECT_TRUE(pushed.isEmpty());
    EXPECT_TRUE(registry.get<NotesModel>()->trackingHandler()->sessions().isEmpty());
}

TEST_F(PracticeScreenTest, SliderStepStoresTheTempoAndTheLabelShowsItsBpm)
{
    storeThreeLoops();
    GuidedPracticeOptions options;
    options.adaptiveTempo = false;
    PracticeScreen* screen = open(PracticeMode::guidedPractice, options);
    KadenzoStepSlider* slider = screen->optionCard()->tempoCard()->slider();
    QTest::mouseClick(slider, Qt::LeftButton, {}, slider->thumbCentre(2.0 / 3.0).toPoint());
    EXPECT_DOUBLE_EQ(screen->options().tempoPercentage, 0.9);
    EXPECT_DOUBLE_EQ(preferences.getDouble(QStringLiteral("tempoPercentage")).value_or(0), 0.9);
    QTest::qWait(20);
    // 96 × 0.9 = 86.4: "86 BPM" padded with figure spaces to 7.
    const QString shown = screen->optionCard()->tempoCard()->tempoLabel()->text();
    EXPECT_EQ(shown, QString(QChar(0x2007)) + QStringLiteral("86 BPM"));
    EXPECT_EQ(shown.size(), 7);
    screenshot(screen, QStringLiteral("practice_guided_fixed_tempo"));

    // Adaptive tempo on: "Auto" in grey, the slider inert.
    QTest::mouseClick(screen->optionCard()->adaptiveTempoSwitch(), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_TRUE(screen->options().adaptiveTempo);
    EXPECT_EQ(preferences.getBool(QStringLiteral("adaptiveTempo")), std::optional<bool>(true));
    TabularFiguresLabel* label = screen->optionCard()->tempoCard()->tempoLabel();
    EXPECT_EQ(label->text(), QStringLiteral("Auto"));
    KadenzoStepSlider* inert = screen->optionCard()->tempoCard()->slider();
    QTest::mouseClick(inert, Qt::LeftButton, {}, inert->thumbCentre(0.0).toPoint());
    EXPECT_DOUBLE_EQ(screen->options().tempoPercentage, 0.9);
}

TEST_F(PracticeScreenTest, ChoosingAKindShowsItAndStoresIt)
{
    storeThreeLoops();
    PracticeScreen* screen = open();
    KadenzoSegmentedControl* control = screen->modeControl();
    QTest::mouseClick(control, Qt::LeftButton, {}, control->segmentRect(1).center().toPoint());
    QTest::qWait(20);
    EXPECT_EQ(screen->selectedMode(), PracticeMode::freePractice);
    EXPECT_EQ(preferences.getInt(QStringLiteral("practiceMode")), std::optional<int>(1));
    EXPECT_FALSE(screen->optionCard());
    EXPECT_FALSE(screen->guidedPath());
    EXPECT_EQ(screen->mainButton()->title(), QStringLiteral("Start"));
    screenshot(screen, QStringLiteral("practice_free"));
}

TEST_F(PracticeScreenTest, ResetDeletesTheSessionLevelsProgressThenClearsAndReloads)
{
    storeThreeLoops();
    PracticeScreen* screen = open();
    QList<TestHttpServer::Request> deletes;
    int status = 500;
    server.Route("/tracking/chapter/progress/17/0",
                 [&](const TestHttpServer::Request& request)
                 {
                     deletes.append(request);
                     return answerWith(status,
                                       status == 200 ? QByteArray() : QByteArray("{\"message\":\"x\"}"));
                 });

    // A failed DELETE keeps the local flags.
    press(screen->resetButton());
    ASSERT_EQ(resetConfirmations.size(), 1);
    resetConfirmations[0]();
    ASSERT_TRUE(QTest::qWaitFor([&] { return deletes.size() == 1; }, 20000));
    QTest::qWait(100);
    EXPECT_EQ(deletes[0].method, QByteArray("DELETE"));
    settleLoops(screen);
    EXPECT_EQ(screen->mainButton()->title(), QStringLiteral("Continue"));

    status = 200;
    press(screen->resetButton());
    ASSERT_EQ(resetConfirmations.size(), 2);
    resetConfirmations[1]();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->mainButton() && screen->mainButton()->title() == QStringLiteral("Start"); },
        20000));
    EXPECT_EQ(deletes.size(), 2);
    EXPECT_FALSE(screen->resetButton());
}

TEST_F(PracticeScreenTest, SaveProgressIsOfferedToGuestsAndUnverifiedUsersAfterEverySession)
{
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
        press(screen->mainButton());
        ASSERT_TRUE(QTest::qWaitFor([&] { return pendingLoads.size() == 1; }, 20000));
        pendingLoads[0]->addResult(makeSession());
        pendingLoads[0]->finish();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.size() == 2; }, 20000));
        closeSession();
        EXPECT_EQ(saveOffers, c.offers);
        navigator.pop();
        QTest::qWait(10);
    }
}

TEST_F(PracticeScreenTest, InfoTooltipOpensBelowOrAboveByTheIconsHalfOfTheWindow)
{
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
        const auto placement = PracticeOptionCard::tooltipPlacement(QPointF(50.0, c.y), 800.0);
        EXPECT_EQ(placement.direction, c.direction);
        EXPECT_EQ(placement.box, QRect(0, c.top, 375, 800));
        EXPECT_DOUBLE_EQ(placement.arrowX, 45.0);
    }

    storeThreeLoops();
    PracticeScreen* screen = open();
    QWidget* info = screen->optionCard()->autoPauseInfo();
    QTest::mouseClick(info, Qt::LeftButton);
    QTest::qWait(50);
    auto* tooltip = navigator.findChild<TutorialDialog*>(QStringLiteral("practiceOptionTooltip"));
    ASSERT_TRUE(tooltip);
    EXPECT_EQ(tooltip->width(), 375);
    screenshot(screen, QStringLiteral("practice_guided_tooltip"));
}

} // namespace
} // namespace kadenzo::test

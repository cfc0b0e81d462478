// A performance of the tests' own 8-second song on the real native library (the test
// runner's JACK dummy server) with the developer's perfect-hits switch,
// shown in the play-along screen from its first frame to its end: the run
// is posted once to the loopback server and the summary takes the screen's
// place.
#include "bridge_fixture.h"
#include "jack_server.h"
#include "shared_widgets_test_support.h"
#include "test_http_server.h"
#include "test_song_session.h"

#include "models/play_along/play_along_presenter.h"
#include "models/provider/model_registry.h"
#include "models/state/animated_image_model.h"
#include "models/state/course_model.h"
#include "models/state/duration_model.h"
#include "models/state/notes_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "screens/courses/highway_summary_screen.h"
#include "screens/play_along/play_along_screen.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/api/activity_api_service.h"
#include "services/api/api_client.h"
#include "services/storage/memory_credential_store.h"
#include "support/loopback_api.h"
#include "support/wait.h"
#include "widgets/highway/congrats_overlay.h"
#include "widgets/navigation/navigator.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Adds nothing of its own to BridgeFixture, which supplies interop, preferences and the clock; the
// separate type gives the suite its name.
class PlayAlongScreenEndToEnd : public BridgeFixture
{
};

TEST_F(PlayAlongScreenEndToEnd, APerfectPerformancePostsOnceAndEndsInTheSummary)
{
    // Both checks are fatal, so without the audio server or the library the test stops before
    // interop is dereferenced below.
    ASSERT_TRUE(jackServerIsRunning()) << missingJackServerMessage();
    ASSERT_TRUE(startRealLibrary(KADENZO_LIBRARY_PATH));
    KadenzoInterop& bridge = *interop;

    TestHttpServer server;
    TestHttpServer::Response posted;
    posted.body = "[]";
    server.Route("/tracking/play-session", posted);
    TestHttpServer::Response attempts;
    // The progress reply carries one past attempt. In its route 17 is the chapter's id, while the
    // 1 is not chapter.level, which is 2 below; the level asked for goes with the difficulty being
    // played.
    attempts.body =
        R"([{"score":0.42,"timingAccuracy":0.38,"dynamicConsistency":0.55,"timestamp":1709640000}])";
    server.Route("/tracking/chapter/progress/17/1", attempts);
    MemoryCredentialStore credentials;
    // Each of these locals holds a pointer or reference to one declared before it: the client to
    // the credentials, the service to the client. Keep the order, since destruction in reverse
    // takes the navigator and its page down while the services they call still exist.
    ApiClient api(loopbackApiConfiguration(server.Url(), &credentials));
    ActivityApiService activity(api);

    ActivityTrackingHandler::Dependencies tracking;
    tracking.activity = &activity;
    // Both lookups answer at once with finished futures, the second with no difficulty, so the
    // handler sends no requests for them and the server sees just the two routes under test.
    tracking.fetchChapter = [](std::int64_t, std::int64_t) { return QtFuture::makeReadyFuture(); };
    tracking.chapterDifficulty = [](std::int64_t, ChapterLevel)
    { return QtFuture::makeReadyFuture(std::optional<Difficulty>()); };
    ModelRegistry registry;
    registry.setRootUiExists(true);
    // The factory copies the tracking dependencies, but the copy still points at the local
    // activity service, which therefore has to outlive the registry's models.
    registry.provide<NotesModel>(
        [tracking]
        { return std::make_unique<NotesModel>(std::make_unique<ActivityTrackingHandler>(tracking)); });
    registry.provide<SensorsModel>([] { return std::make_unique<SensorsModel>(); });
    registry.provide<CourseModel>([] { return std::make_unique<CourseModel>(); });
    registry.provide<UserModel>([] { return std::make_unique<UserModel>(); });
    registry.provide<AnimatedImageModel>([] { return std::make_unique<AnimatedImageModel>(); });
    registry.provide<VolumeModel>(
        [&] { return std::make_unique<VolumeModel>(preferences, bridge.sender(), clock); });

    // The session as the presenter hands it over: the song parsed, tracking open.
    Chapter chapter;
    chapter.id = 17;
    chapter.level = 2;
    chapter.songTitle = QStringLiteral("Test Groove");
    chapter.artist = QStringLiteral("The Test Band");
    Course course;
    course.id = 4;
    course.title = QStringLiteral("Rock Foundations");
    Difficulty difficulty;
    difficulty.id = 71;
    difficulty.difficulty = QStringLiteral("Moderate");
    // The clock argument is null here, where the fake-library tests pass their manual clock, so
    // nothing in this test steps time by hand and the waits below run in real time.
    std::shared_ptr<PlayAlongSession> session =
        PlayAlongSession::create(PlayAlongMode::performance, bridge.sender(), &preferences, nullptr, chapter,
                                 course, difficulty, true);
    // The raw pointer stays good after the local session is released further down, because the
    // screen then holds the session that owns the model.
    PlayAlongModel* playAlong = session->playAlong.get();
    // The song has to be in the model before tracking starts, because playableNoteCount() is read
    // from it for the tracking call two steps later.
    ASSERT_TRUE(handTestSong(bridge, *session));
    bridge.sender().startPerformanceMode();
    registry.get<NotesModel>()->trackingHandler()->startSongActivityTracking(
        TrackingPlayMode::performance, difficulty.id, playAlong->playableNoteCount());

    PlayAlongScreen::Dependencies dependencies;
    dependencies.models = &registry;
    dependencies.preferences = &preferences;
    dependencies.sender = &bridge.sender();
    dependencies.detachSession = [&bridge] { resetSongModels(bridge); };
    dependencies.fetchProgress = [&activity](std::int64_t chapterId, int level)
    { return activity.fetchChapterProgress(chapterId, level); };
    Navigator navigator(new QLabel(QStringLiteral("Chapter page")));
    showAt(navigator, {1280, 800});
    // The navigator deletes the page when the summary takes its place, so the test watches it
    // through a QPointer that turns null instead of dangling.
    QPointer<PlayAlongScreen> screen = new PlayAlongScreen(session, dependencies);
    // With this share dropped the screen keeps the session alive, and the session's models go when
    // the screen goes, as in the app's own hand-over.
    session.reset();
    PushOptions options;
    options.showModal = true;
    options.animated = false;
    navigator.push(screen, options);

    // Half-way through the song: a picture for a person to look at.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return screen && screen->session().duration->position() > 4.0; }, 20000))
        << "the song did not play: state " << int(screen->session().playback->state()) << ", position "
        << screen->session().duration->position() << " of " << screen->session().duration->duration();
    saveScreenshot(navigator, QStringLiteral("play_along_screen_end_to_end"));

    // The cast gives null for every other page, so the wait ends once the summary is current. Its
    // 30 seconds have to cover the remaining half of the song and whatever the screen does after
    // the last note.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return qobject_cast<PlayAlongSummaryScreen*>(navigator.currentPage()); }, 30000))
        << "no summary after the song";
    // The summary can be up before the server has taken in the requests, so both routes are
    // awaited before anything is counted.
    ASSERT_TRUE(QTest::qWaitFor(
        [&]
        {
            return !server.RequestsFor("/tracking/play-session").isEmpty() &&
                   !server.RequestsFor("/tracking/chapter/progress/17/1").isEmpty();
        },
        10000))
        << "the session was not reported";
    // Work still queued runs first, so that a second post waiting in the event queue would show up
    // in the exact counts below.
    flushEvents();
    EXPECT_EQ(server.RequestsFor("/tracking/play-session").size(), 1);
    EXPECT_EQ(server.RequestsFor("/tracking/chapter/progress/17/1").size(), 1);
    // The chapter page and the summary make two routes; a summary pushed on top of the play-along
    // screen would give three.
    EXPECT_EQ(navigator.routeCount(), 2);
    auto* shown = qobject_cast<PlayAlongSummaryScreen*>(navigator.currentPage());
    EXPECT_GT(shown->summary().grade, 0.8);
    // Deletions asked for with deleteLater wait for the event loop, so they are delivered by hand
    // before the screen is checked to be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
}

} // namespace
} // namespace kadenzo::test

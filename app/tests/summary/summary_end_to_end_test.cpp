// A performance of the tests' own song on the real native library (the test
// runner's JACK dummy server) with the developer's perfect-hits switch:
// its summary opens in the summary screen with the rods of its grade and
// the earlier attempts that the loopback server answers.
#include "bridge_fixture.h"
#include "jack_server.h"
#include "models/provider/model_registry.h"
#include "models/state/animated_image_model.h"
#include "models/state/play_along_model.h"
#include "play_along/test_midi_file.h"
#include "screens/courses/highway_summary_screen.h"
#include "services/api/activity_api_service.h"
#include "services/api/api_client.h"
#include "services/storage/memory_credential_store.h"
#include "summary_test_support.h"
#include "support/loopback_api.h"
#include "support/manual_clock.h"
#include "test_http_server.h"
#include "widgets/navigation/navigator.h"
#include "widgets/play_along/summary/chapter_tension_rods_widget.h"
#include "widgets/play_along/summary/summary_progress_widget.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Takes one song through the whole chain: the native library sends its notes to a play-along
// model, the model turns hits into a summary, and that summary opens in a screen together with
// attempts fetched over HTTP. The steps build on each other, so a failed precondition ends the
// test at once. A manual clock drives the model and the screen, while the waits for the library,
// the server and the image frames run in real time with their own limits.
class SummaryEndToEnd : public BridgeFixture
{
};

TEST_F(SummaryEndToEnd, APerformanceEndsInTheSummaryWithTheAttemptsTheServerAnswered)
{
    ASSERT_TRUE(jackServerIsRunning()) << missingJackServerMessage();
    ASSERT_TRUE(startRealLibrary(KADENZO_LIBRARY_PATH));
    KadenzoInterop& bridge = *interop;

    ManualClock clock;
    Chapter chapter;
    chapter.id = 17;
    chapter.level = 2;
    chapter.songTitle = QStringLiteral("Test Groove");
    Course course;
    course.title = QStringLiteral("Rock Foundations");
    Difficulty difficulty;
    difficulty.difficulty = QStringLiteral("Moderate");
    auto model = std::make_unique<PlayAlongModel>(false, nullptr, chapter, course, difficulty, false,
                                                  PlayAlongMode::performance, &bridge.sender(), &clock);
    // The model is connected before the song is sent, so it receives the notes from the first one
    // on.
    setSongModels(bridge, model.get(), nullptr, nullptr);
    bridge.sender().sendMidiFile(testSong().file());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return model->allNotesReceived(); }, 15000)) << "no sentAllMidi";

    // The perfect-hits switch plays every note of the song.
    int played = 0;
    for (const Midi& event : model->songEvents())
    {
        // Events with note 29 or lower get no hit, so 30 is the lowest note played.
        if (event.note > 29)
        {
            model->addPerfectHit(event, nullptr);
            ++played;
        }
    }
    // A song without playable notes would otherwise give a summary that proves nothing.
    ASSERT_GT(played, 0);
    model->calculateSummary();
    ASSERT_TRUE(model->result());
    // A copy, so the screen does not depend on the model once the bridge has let go of it.
    const NoteHighwaySummary summary = *model->result();
    resetSongModels(bridge);

    TestHttpServer server;
    TestHttpServer::Response attempts;
    // The two literals join into one JSON array. The second attempt leaves out timingAccuracy on
    // purpose for the check further down, and the timestamps lie 86400 seconds, one day, apart.
    attempts.body =
        R"([{"score":0.42,"timingAccuracy":0.38,"dynamicConsistency":0.55,"timestamp":1709640000},)"
        R"({"score":0.61,"dynamicConsistency":0.63,"timestamp":1709726400},)"
        R"({"score":0.74,"timingAccuracy":0.71,"dynamicConsistency":0.69,"timestamp":1709812800}])";
    // 17 is the chapter's id and 1 the second argument of the fetch below.
    server.Route("/tracking/chapter/progress/17/1", attempts);
    MemoryCredentialStore credentials;
    ApiClient api(loopbackApiConfiguration(server.Url(), &credentials));
    ActivityApiService activity(api);
    QFuture<QList<ChapterProgressResponse>> fetching = activity.fetchChapterProgress(chapter.id, 1);
    // Waiting this way keeps the event loop running. Calling result() on an unfinished future
    // would block this thread instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetching.isFinished(); }, 15000));
    const QList<ChapterProgressResponse> progress = fetching.result();
    ASSERT_EQ(progress.size(), 3);

    Navigator navigator(new QLabel(QStringLiteral("Play-along")));
    showAt(navigator, {831, 846});
    // The rods' build-up frames, as the app decodes them at its start.
    ModelRegistry registry;
    registry.provide<AnimatedImageModel>([] { return std::make_unique<AnimatedImageModel>(); });
    QFuture<void> loading =
        registry.get<AnimatedImageModel>()->loadAnimatedModels(QStringLiteral(KADENZO_TEST_ASSET_DIR));
    // The frames must be complete before the screen is built, so that the rods have them from the
    // start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loading.isFinished(); }, 20000));
    PlayAlongSummaryScreen::Dependencies dependencies;
    dependencies.models = &registry;
    dependencies.clock = &clock;
    auto* screen = new PlayAlongSummaryScreen(summary, progress, dependencies);
    PushOptions options;
    // The summary takes the place of the first page, and without a transition it is the current
    // page right after the events have run.
    options.replace = true;
    options.animated = false;
    navigator.push(screen, options);
    EXPECT_TRUE(flushEvents());
    EXPECT_EQ(navigator.currentPage(), screen);
    // The reward can be another kind of widget, so the cast also checks that this summary leads to
    // rods.
    auto* rods = dynamic_cast<ChapterTensionRodsWidget*>(screen->reward());
    ASSERT_NE(rods, nullptr);
    EXPECT_EQ(rods->earned(), summary.tensionRods());
    EXPECT_GT(summary.grade, 0.8);
    ASSERT_NE(screen->progressPanel(), nullptr);
    EXPECT_EQ(screen->progressPanel()->attempts().size(), 3);
    // A value the server left out must stay unset and not turn into a score of 0.
    EXPECT_FALSE(screen->progressPanel()->attempts()[1].timingAccuracy);

    // Parts driven by the clock move with advance(), while the Qt animations are brought to their
    // end by hand. The reveal is finished before the clock goes on, and the remaining animations
    // follow, so the screenshot shows the final state.
    clock.advance(300);
    finish(*screen->revealAnimation());
    clock.advance(1000);
    for (auto* animation : screen->findChildren<QVariantAnimation*>())
    {
        finish(*animation);
    }
    EXPECT_TRUE(settleAnimations(navigator));
    saveScreenshot(navigator, QStringLiteral("summary_screen_end_to_end"));
}

} // namespace
} // namespace kadenzo::test

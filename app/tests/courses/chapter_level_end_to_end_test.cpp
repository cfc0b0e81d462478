// The chapter level panel on the real native library, playing into the test
// runner's JACK dummy server: a performance of a test chapter loads, plays
// and closes, after which the kit the learner had chosen is selected again
// and its instruments go to the library; and a chapter's preview is heard.
#include "chapter_level_fixture.h"
#include "jack_capture.h"
#include "jack_server.h"
#include "test_midi_file.h"

#include "models/state/duration_model.h"
#include "widgets/courses/chapter_song_preview.h"

#include <QFile>
#include <QLoggingCategory>

namespace kadenzo::test
{
namespace
{

constexpr float kSound = 0.01f;

// Listens to the JACK server before the library opens its output.
struct JackListener
{
    JackCapture capture;
    std::set<std::string> otherClients = capture.outputClients();
};

class ChapterLevelEndToEnd : protected JackListener, public ChapterLevelKitTest
{
protected:
    ChapterLevelEndToEnd() : ChapterLevelKitTest(QString::fromUtf8(KADENZO_LIBRARY_PATH))
    {
        // The library's calls, as the bridge logs them.
        QLoggingCategory::setFilterRules(
            QStringLiteral("kadenzo.interop.info=true\nkadenzo.interop.debug=true"));
        QFile instruments(QStringLiteral(KADENZO_TEST_SONGS_DIR "/instruments.mp3"));
        EXPECT_TRUE(instruments.open(QIODevice::ReadOnly));
        song = instruments.readAll();
        server.Route("/courses/20/chapters/7/basic/midi", answer(testSong().file()));
        server.Route("/courses/20/chapters/7/instrumentals", answer(song));
        server.Route("/courses/20/chapters/7/preview", answer(song));
    }

    // The library's calls of one export so far.
    qsizetype callsOf(const QString& name) const
    {
        return logs.lines().filter(name + QLatin1Char('(')).size();
    }
    // Waits for a quiet stretch of the output; the period it ends at.
    std::size_t quietNow()
    {
        const std::size_t quiet = std::size_t(0.15 / capture.periodSeconds()) + 1;
        std::size_t now = 0;
        EXPECT_TRUE(QTest::qWaitFor(
            [&]
            {
                now = capture.periods();
                return now > quiet && peakOver(capture, now - quiet, quiet) <= kSound;
            },
            5000))
            << "the output does not fall silent";
        return now;
    }

    QByteArray song;
};

TEST_F(ChapterLevelEndToEnd, APerformanceLoadsPlaysAndClosesThenTheChosenKitIsLoadedAgainAndAPreviewIsHeard)
{
    ASSERT_TRUE(capture.isOpen()) << missingJackServerMessage();
    ASSERT_TRUE(QTest::qWaitFor([this] { return interop->sender().isReady(); }, 10000)) << "no setupComplete";
    ASSERT_TRUE(QTest::qWaitFor([this] { return capture.connectNewOutputs(otherClients) > 0; }, 10000))
        << "the library opened no JACK output";

    // The learner's kit: the third, loaded into the library.
    QFuture<void> chosen = kitModel().loadSelectedDrumKit(2, models.get<UserModel>(), nullptr,
                                                          models.get<PositionModel>(), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.isFinished() && kitModel().selectedKitPosition() == 2; }))
        << "the third kit was not chosen";
    // The library's loading progress reaches the app's kit model.
    ASSERT_TRUE(QTest::qWaitFor([this] { return kitModel().progress() == 1.0; }, 10000))
        << "the kit's loading progress stays at " << kitModel().progress();

    // Perform: the session is loaded from the server into the library and plays.
    std::shared_ptr<PlayAlongSession> shown;
    ChapterLevelWidget::Dependencies real = dependencies();
    real.loadSession = {};
    real.sessionScreen = [&](std::shared_ptr<PlayAlongSession> session) -> QWidget*
    {
        shown = session;
        interop->sender().playSong();
        return new QLabel(QStringLiteral("Session"));
    };
    ChapterLevelWidget* widget = panel(ChapterLevel::basic, course, real);
    QFuture<void> road = widget->playSong(PlayAlongMode::performance);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown != nullptr; }, 20000)) << "no session was shown";
    ASSERT_TRUE(shown->playAlong->allNotesReceived());
    EXPECT_EQ(kitModel().selectedKitPosition(), 4) << "the session plays on the course's kit";
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->duration->position() > 0.5; }, 15000))
        << "the library does not play the song";
    const qsizetype loadsBefore = callsOf(QStringLiteral("loadInstruments"));

    // Closed: the third kit again, its instruments sent to the library.
    navigator.pop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return road.isFinished(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return kitModel().selectedKitPosition() == 2; }, 10000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return callsOf(QStringLiteral("loadInstruments")) > loadsBefore; }, 10000))
        << "the library was not given the kit's instruments";
    EXPECT_EQ(await(users.getUserFromDatabase())->selectedDrumKitId, kitModel().drumKits().at(2).id);
    EXPECT_EQ(stops, 1);
    delete widget;

    // The chapter's preview plays a second after its download.
    auto* preview = new ChapterSongPreview(chapter, &songs, &clock, nullptr, navigator.currentPage());
    preview->show();
    const qsizetype sentBefore = callsOf(QStringLiteral("sendMusicFiles"));
    preview->tap();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return callsOf(QStringLiteral("sendMusicFiles")) > sentBefore; }, 10000))
        << "the preview never reached the library";
    const std::size_t before = quietNow();
    clock.advance(1000);
    settle();
    EXPECT_TRUE(preview->isPlaying());
    ASSERT_TRUE(waitForPeriods(capture, before + periodsIn(capture, 1.5)));
    EXPECT_TRUE(onsetAfter(capture, before, kSound).has_value()) << "the preview was not heard";
    preview->tap();
    delete preview;
}

} // namespace
} // namespace kadenzo::test

// A guided start on the real native library (the test runner's JACK dummy
// server): the session screen is pushed with the path's first loop selected,
// and the library plays that section at 0.7 of the song's speed, measured
// against the server's clock.
#include "jack_capture.h"
#include "jack_server.h"
#include "models/provider/interop_model_binding.h"
#include "practice_fixture.h"
#include "song_rate.h"
#include "test_midi_file.h"

#include "models/state/duration_model.h"
#include "models/state/playback_model.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

using PracticeEndToEnd = PracticeFixture;

TEST_F(PracticeEndToEnd, GuidedStartPlaysTheFirstLoopAtSevenTenthsOfTheTempo)
{
    JackCapture capture;
    ASSERT_TRUE(capture.isOpen()) << missingJackServerMessage();
    ASSERT_TRUE(startRealLibrary(KADENZO_LIBRARY_PATH));
    KadenzoInterop& library = *interop;
    bridge();

    // The test song's markers: note 4 from 0 to 4 s, note 10 from 4 s.
    storeLoops({{80, 4, 1, false, {1}}, {81, 10, 1, false, {2}}});
    Chapter chapter;
    chapter.id = 17;
    chapter.courseId = 3;
    chapter.bpm = 120.0;
    chapter.songTitle = QStringLiteral("Test Groove");
    Course course;
    course.id = 3;
    Difficulty difficulty;
    difficulty.id = 5;
    difficulty.difficulty = QStringLiteral("Basic");
    std::shared_ptr<PlayAlongSession> session = PlayAlongSession::create(
        PlayAlongMode::practice, library.sender(), nullptr, &clock, chapter, course, difficulty);
    setSongModels(library, session->playAlong.get(), session->duration.get(), session->playback.get());
    QFile instruments(QStringLiteral(KADENZO_TEST_SONGS_DIR "/instruments.mp3"));
    ASSERT_TRUE(instruments.open(QIODevice::ReadOnly));
    library.sender().sendMusicFiles(QByteArray(), instruments.readAll(), false);
    library.sender().sendMidiFile(testSong().file());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return session->playAlong->allNotesReceived(); }, 15000))
        << "no sentAllMidi";
    sessions.append(session);

    // The session screen starts the song once it is shown.
    PracticeScreen::Dependencies wiring = dependencies();
    wiring.sessionScreen = [this, &library](std::shared_ptr<PlayAlongSession> shown) -> QWidget*
    {
        pushed.append(shown);
        library.sender().playSong();
        return new QLabel(QStringLiteral("Session"));
    };
    GuidedPracticeOptions options;
    options.chapterTempo = 120.0;
    auto* screen = new PracticeScreen(session, PracticeMode::guidedPractice, options, wiring);
    PushOptions push;
    push.animated = false;
    navigator.push(screen, push);
    settleLoops(screen);
    press(screen->mainButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.size() == 1; }, 20000));

    ASSERT_TRUE(session->playAlong->selectedSection());
    EXPECT_EQ(session->playAlong->selectedSection()->note, 4);
    DurationModel& songClock = *session->duration;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return songClock.loopStart().has_value() && songClock.position() > 0.2; }, 15000))
        << "the library reports no loop";
    EXPECT_NEAR(*songClock.loopStart(), 0.0, 0.01);
    EXPECT_NEAR(*songClock.loopLength(), 4.0, 0.01);

    // Song seconds per second of the server's audio, over 2 s of it.
    const SongRate measured = measureSongRate([&] { return capture.audioSeconds(); }, 2.0);
    library.sender().stopSong();
    ASSERT_TRUE(measured.completed) << "the JACK server stands still";
    ASSERT_GT(measured.to, measured.from) << "the song did not advance (or wrapped)";
    EXPECT_NEAR(measured.rate, 0.7, 0.12);
    screenshot(screen, QStringLiteral("practice_end_to_end"));
    closeSession();
}

} // namespace
} // namespace kadenzo::test

// A session loaded over the loopback server into the real native library,
// which plays on the test runner's JACK dummy server.
#include "jack_server.h"
#include "models/provider/interop_model_binding.h"
#include "song_media_fixture.h"

#include "models/play_along/play_along_presenter.h"
#include "models/provider/model_registry.h"
#include "models/state/animated_image_model.h"
#include "models/state/audio_model.h"
#include "models/state/course_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/duration_model.h"
#include "models/state/notes_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/position_model.h"
#include "models/state/sensors_model.h"
#include "models/state/song_loading_model.h"
#include "models/state/user_model.h"
#include "support/test_songs.h"
#include "utils/images/asset_image_service.h"

namespace kadenzo::test
{
namespace
{

// Loads a practice session with PlayAlongPresenter::loadSession on the real library, taking the
// MIDI file and the track from the loopback server, then checks the parsed song and plays it. The
// constructor fills the registry, the loading dependencies and the two routes; the test then waits
// in turn for the library's setup, the session, the parsed notes and the track's length. Each wait
// keeps the event loop running, so that the library's events can reach the models.
class SongMediaEndToEnd : public SongMediaFixture
{
protected:
    SongMediaEndToEnd() : SongMediaFixture(QString::fromUtf8(KADENZO_LIBRARY_PATH))
    {
        provideLoadingModels(models);
        models.provide<NotesModel>([] { return std::make_unique<NotesModel>(); });
        models.provide<DrumKitModel>([] { return std::make_unique<DrumKitModel>(); });
        // Every difficulty lookup gets this same value, whatever chapter or level is asked for, so
        // no backend route is needed for it.
        Difficulty difficulty;
        difficulty.id = 301;
        difficulty.difficulty = QStringLiteral("Basic");
        // Holds plain pointers to members of this fixture and its base. Its own members are
        // declared before `loading`, so they are destroyed after it.
        loading = PlayAlongPresenter::Dependencies{
            &models,
            &preferences,
            interop.get(),
            [](std::int64_t, std::int64_t) { return QtFuture::makeReadyFuture(); },
            [difficulty](std::int64_t, ChapterLevel)
            { return QtFuture::makeReadyFuture(std::optional<Difficulty>(difficulty)); },
            {},
            &clock,
            QStringLiteral(KADENZO_ASSETS_DIR),
            &songs,
            nullptr,
            &images,
            {}};
        // These paths must match the course 20, chapter 7 and basic level that the test loads.
        server.Route("/courses/20/chapters/7/basic/midi", answer(testSongFile("midi.mid")));
        server.Route("/courses/20/chapters/7/instrumentals", answer(testSongFile("instruments.mp3")));
    }
    // Runs while the base class, and with it the bridge, is still alive; by the time the base is
    // torn down this could no longer be done.
    ~SongMediaEndToEnd() override { resetSongModels(*interop); }

    ModelRegistry models;
    AssetImageService images;
    PlayAlongPresenter::Dependencies loading;
    QObject view;
};

TEST_F(SongMediaEndToEnd, ALoadedSessionHoldsTheSongAndPlaysItsTrack)
{
    // Checked first, so that a missing audio server is reported as such and not as a timeout
    // further down.
    ASSERT_TRUE(kadenzo::test::jackServerIsRunning()) << kadenzo::test::missingJackServerMessage();
    ASSERT_TRUE(interop->isLibraryUsable());
    // With a library path the fixture only starts the bridge and doesn't wait for it to be ready,
    // so the wait happens here.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return interop->sender().isReady(); }, 15000)) << "no setupComplete";
    Chapter chapter;
    chapter.id = 7;
    chapter.courseId = 20;
    Course course;
    course.id = 20;
    std::shared_ptr<PlayAlongSession> session =
        await(PlayAlongPresenter::loadSession(loading, {&view, {}, 1.0, {}}, PlayAlongMode::practice, course,
                                              chapter, ChapterLevel::basic),
              30000);
    ASSERT_TRUE(session);
    // A reference into the session, valid only as long as `session` is held.
    PlayAlongModel& song = *session->playAlong;
    // The parse completes with the tempo map and the end of the stream.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return song.allNotesReceived(); }, 15000));
    EXPECT_EQ(song.songEvents().size(), 52); // 48 drum notes and 4 markers
    EXPECT_EQ(song.playableNoteCount(), 48);
    ASSERT_EQ(song.timeSignatures().size(), 1);
    EXPECT_EQ(song.timeSignatures()[0].numerator, 4);
    EXPECT_EQ(song.timeSignatures()[0].denominator, 4);
    ASSERT_EQ(song.tempoMap().size(), 1);
    // A MIDI file stores the tempo as microseconds per quarter note, 500000 for 120 BPM, so the
    // converted value is compared with a tolerance.
    EXPECT_NEAR(song.tempoMap()[0].bpm, 120.0, 0.001);
    EXPECT_EQ(song.getMidiSections().size(), 2);

    // The library decodes the track on a thread of its own and reports its
    // length once it is in place; a song started before would not play it.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return session->duration->duration() > 0.0; }, 15000))
        << "the instrumental track was not loaded";
    // MP3 audio comes in whole frames, so the decoded length may differ a little from 8 seconds.
    EXPECT_NEAR(session->duration->duration(), 8.0, 0.1); // the instrumental track's length

    interop->sender().playSong();
    // The result is kept and asserted only after stopSong, because a failing ASSERT leaves the
    // test at once and the song would still be playing during teardown.
    const bool reported = QTest::qWaitFor([&]() { return session->duration->position() > 0.3; }, 10000);
    interop->sender().stopSong();
    ASSERT_TRUE(reported) << "no musicTimeUpdated while playing";
}

} // namespace
} // namespace kadenzo::test

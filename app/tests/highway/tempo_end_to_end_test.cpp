// Free practice on the real native library, into the test runner's JACK
// dummy server: paused, 80 % chosen on the tempo sheet and played again,
// the library's position reports advance at 0.8 of the song's own tempo,
// both measured against the server's clock.
#include "bottom_bar_fixture.h"
#include "jack_capture.h"
#include "jack_server.h"
#include "models/provider/interop_model_binding.h"
#include "song_rate.h"

#include "support/test_songs.h"
#include "widgets/buttons/image_button.h"
#include "widgets/play_along/settings/metronome_settings_widget.h"
#include "widgets/play_along/settings/playback_controls.h"

#include <QAbstractButton>
#include <QFile>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

class TempoEndToEnd : public BottomBarFixture
{
protected:
    ~TempoEndToEnd() override
    {
        if (interop)
        {
            interop->sender().stopSong();
        }
    }
};

TEST_F(TempoEndToEnd, EightyPercentPlaysTheSongAtEightyPercentOfRealTime)
{
    JackCapture capture;
    ASSERT_TRUE(capture.isOpen()) << missingJackServerMessage();
    const QByteArray midi = testSongFile("midi.mid");
    const QByteArray instruments = testSongFile("instruments.mp3");
    ASSERT_FALSE(midi.isEmpty());
    ASSERT_FALSE(instruments.isEmpty());

    ASSERT_TRUE(startRealLibrary(KADENZO_LIBRARY_PATH));
    KadenzoInterop& bridge = *interop;
    model = std::make_unique<PlayAlongModel>(false, nullptr, Chapter{}, Course{}, Difficulty{}, false,
                                             PlayAlongMode::practice, &bridge.sender(), &clock);
    duration = std::make_unique<DurationModel>(PlayAlongMode::practice, &bridge.sender(), &clock);
    playback = std::make_unique<PlaybackModel>(PlayAlongMode::practice, nullptr, &bridge.sender(), &clock);
    volume = std::make_unique<VolumeModel>(preferences, bridge.sender(), clock);
    setSongModels(bridge, model.get(), duration.get(), playback.get());
    bridge.sender().sendMusicFiles(QByteArray(), instruments, false);
    bridge.sender().sendMidiFile(midi);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return model->allNotesReceived(); }, 15000)) << "no sentAllMidi";
    ASSERT_TRUE(QTest::qWaitFor([&]() { return duration->duration() > 7.9; }, 15000)) << "track not loaded";
    show();

    // Song seconds per second of the server's audio over 3 s of it.
    auto measureRate = [&]()
    {
        const SongRate measured = measureSongRate([&] { return capture.audioSeconds(); }, 3.0);
        EXPECT_TRUE(measured.completed) << "the JACK server stands still";
        EXPECT_GE(measured.reports, 8u) << "the library reports every 200 ms";
        return measured.rate;
    };

    // Playing from the start at the song's tempo, then the learner pauses.
    playback->startPlaying();
    const double started = capture.audioSeconds();
    // The player warms up for a second of audio.
    ASSERT_TRUE(QTest::qWaitFor([&] { return capture.audioSeconds() > started + 1.0; }, 30000));
    const double songTempo = measureRate();
    playback->togglePressed(duration.get(), model.get());
    clock.advance(PlaybackControls::kAnimationMs);
    ASSERT_EQ(bar->controls()->height(), PlaybackControls::kOpenHeight);

    QTest::mouseClick(bar->controls()->tempoButton(), Qt::LeftButton);
    settle();
    auto* sheet = qobject_cast<MetronomeSettingsWidget*>(pane->currentPage());
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->rows()[2], Qt::LeftButton);
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    settle();

    // Play: the count-in starts; the session driver would start the song
    // after it.
    QTest::mouseClick(bar->controls()->playButton(), Qt::LeftButton);
    ASSERT_EQ(playback->state(), PlaybackType::countdown);
    playback->startPlaying();
    const double chosenTempo = measureRate();
    bridge.sender().stopSong();

    // The song's own tempo is the measure for the chosen one.
    EXPECT_NEAR(songTempo, 1.0, 0.15);
    EXPECT_NEAR(chosenTempo / songTempo, 0.8, 0.06) << chosenTempo << " against " << songTempo;
}

} // namespace
} // namespace kadenzo::test

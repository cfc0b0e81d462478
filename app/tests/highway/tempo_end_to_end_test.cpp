// Free practice on the real native library, into the test runner's JACK
// dummy server: paused, 80 % chosen on the tempo sheet and played again,
// the library's position reports advance at 0.8 of real time.
#include "bottom_bar_fixture.h"
#include "jack_server.h"

#include "support/test_songs.h"
#include "widgets/image_button.h"
#include "widgets/play_along/settings/metronome_settings_widget.h"
#include "widgets/play_along/settings/playback_controls.h"

#include <QAbstractButton>
#include <QElapsedTimer>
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
    ASSERT_TRUE(jackServerIsRunning()) << missingJackServerMessage();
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
    bridge.setSongModels(model.get(), duration.get(), playback.get());
    bridge.sender().sendMusicFiles(QByteArray(), instruments, false);
    bridge.sender().sendMidiFile(midi);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return model->allNotesReceived(); }, 15000)) << "no sentAllMidi";
    ASSERT_TRUE(QTest::qWaitFor([&]() { return duration->duration() > 7.9; }, 15000)) << "track not loaded";
    show();

    // Song seconds per real second over `ms` of playing, from the
    // library's reports (the first two left out while the player settles).
    auto measureRate = [&](int ms)
    {
        struct Report
        {
            double seconds;
            double position;
        };
        std::vector<Report> reports;
        QElapsedTimer elapsed;
        elapsed.start();
        const QMetaObject::Connection listener =
            QObject::connect(duration.get(), &StateModel::changed, duration.get(),
                             [&]() {
                                 reports.push_back({elapsed.nsecsElapsed() / 1e9, duration->position()});
                             });
        QTest::qWait(ms);
        QObject::disconnect(listener);
        EXPECT_GE(reports.size(), 8u) << "the library reports every 200 ms";
        if (reports.size() < 3)
        {
            return 0.0;
        }
        // The least-squares slope, so that no single late report decides.
        double meanT = 0.0;
        double meanP = 0.0;
        const std::size_t n = reports.size() - 2;
        for (std::size_t i = 2; i < reports.size(); ++i)
        {
            meanT += reports[i].seconds / double(n);
            meanP += reports[i].position / double(n);
        }
        double covariance = 0.0;
        double variance = 0.0;
        for (std::size_t i = 2; i < reports.size(); ++i)
        {
            covariance += (reports[i].seconds - meanT) * (reports[i].position - meanP);
            variance += (reports[i].seconds - meanT) * (reports[i].seconds - meanT);
        }
        return variance > 0.0 ? covariance / variance : 0.0;
    };

    // Playing from the start at the song's tempo, then the learner pauses.
    playback->startPlaying();
    QTest::qWait(1000); // the player warms up
    const double songTempo = measureRate(3000);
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
    const double chosenTempo = measureRate(3000);
    bridge.sender().stopSong();

    // The dummy sink's clock may run a little slow against the wall clock:
    // the song's own tempo is the measure.
    EXPECT_NEAR(songTempo, 1.0, 0.15);
    EXPECT_NEAR(chosenTempo / songTempo, 0.8, 0.06) << chosenTempo << " against " << songTempo;
}

} // namespace
} // namespace kadenzo::test

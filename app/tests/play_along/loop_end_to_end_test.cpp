// A section loop played by the real native library: the song clock sees
// every wrap in the library's own 200 ms reports. Runs on the test runner's
// JACK dummy server.
#include "jack_server.h"
#include "loop_counting_model.h"
#include "models/provider/interop_model_binding.h"
#include "play_along_fixture.h"

#include "models/state/duration_model.h"
#include "models/state/playback_model.h"
#include "support/test_songs.h"

#include <QFile>
#include <QTest>

namespace kadenzo::test
{
namespace
{

class LoopEndToEnd : public PlayAlongFixture
{
};

TEST_F(LoopEndToEnd, TheSongClockSeesEveryNativeWrapOnce)
{
    // A failed ASSERT returns from the test at once, so without a JACK server nothing of the
    // native library is started.
    ASSERT_TRUE(kadenzo::test::jackServerIsRunning()) << kadenzo::test::missingJackServerMessage();
    const QByteArray midi = testSongFile("midi.mid");
    const QByteArray instruments = testSongFile("instruments.mp3");
    ASSERT_FALSE(midi.isEmpty());
    ASSERT_FALSE(instruments.isEmpty());

    ASSERT_TRUE(startRealLibrary(KADENZO_LIBRARY_PATH));
    KadenzoInterop& bridge = *interop;
    // Stands in the session's place in the binding, so its loop count goes up by one for each wrap
    // the binding passes on.
    LoopCountingModel session(false, nullptr, Chapter{}, Course{}, Difficulty{}, false,
                              PlayAlongMode::practice, &bridge.sender(), &clock);
    DurationModel songClock(PlayAlongMode::practice, &bridge.sender(), &clock);
    PlaybackModel transport(PlayAlongMode::practice, nullptr, &bridge.sender(), &clock);

    // On every report: the wraps seen so far, counted from the positions.
    struct Report
    {
        double position;
        bool looping;
    };
    std::vector<Report> reports;
    int jumpsBack = 0;
    int mismatches = 0;
    QObject::connect(&songClock, &StateModel::changed,
                     [&]()
                     {
                         const Report report{songClock.position(), songClock.loopStart().has_value()};
                         // A wrap is a drop of more than 0.1 s between two reports that both lie
                         // in the loop, for example 2.9 to 1.1. Asking both to be looping keeps
                         // the jump on entering the section out of the count.
                         if (!reports.empty() && reports.back().looping && report.looping &&
                             report.position < reports.back().position - 0.1)
                         {
                             ++jumpsBack;
                         }
                         reports.push_back(report);
                         // Compared at each report and not just at the end, so a wrap counted one
                         // report early or late is caught even when the totals agree.
                         mismatches += session.loops != jumpsBack ? 1 : 0;
                     });
    setSongModels(bridge, &session, &songClock, &transport);

    bridge.sender().sendMusicFiles(QByteArray(), instruments, false);
    bridge.sender().sendMidiFile(midi);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return session.allNotesReceived(); }, 15000)) << "no sentAllMidi";
    ASSERT_TRUE(QTest::qWaitFor([&]() { return songClock.duration() > 7.9; }, 15000)) << "track not loaded";

    // Start and length in seconds: the loop runs from 1.0 to 3.0, which the position limits below
    // allow for with 0.05 s to spare.
    bridge.sender().setSongSection(1.0, 2.0);
    bridge.sender().playSong();
    const bool looped = QTest::qWaitFor([&]() { return session.loops >= 3; }, 15000);
    // Playback is stopped and the models are unbound before the next ASSERT, which would return
    // early and leave the bridge with pointers to these local models.
    bridge.sender().stopSong();
    resetSongModels(bridge);
    ASSERT_TRUE(looped) << "wraps seen: " << session.loops << " in " << reports.size() << " reports";

    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(session.loops, jumpsBack);
    int looping = 0;
    for (const Report& report : reports)
    {
        if (report.looping)
        {
            ++looping;
            EXPECT_GE(report.position, 0.95);
            EXPECT_LE(report.position, 3.05);
        }
    }
    // Three passes of 2 s in reports 200 ms apart: about ten reports a pass.
    EXPECT_GE(looping, 3 * 8);
}

} // namespace
} // namespace kadenzo::test

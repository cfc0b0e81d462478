// The tempo map: conversions, the user tempo and the tempo-change notice.
#include "play_along_fixture.h"

#include "models/play_along/tempo_map.h"

#include <chrono>

using namespace std::chrono_literals;

namespace kadenzo::test
{
namespace
{

// The tempo map on its own, and through the session that streams it in and
// sends the learner's tempo to the library.
class TempoMapTest : public PlayAlongFixture
{
protected:
    // A session whose tempo map arrives in the order given.
    void postTempos(const std::vector<SongTempo>& tempos)
    {
        startSession();
        postSong({}, {{0.0, 4, 4}}, tempos);
    }

    // The map alone, filled as the session fills it.
    void fill(const std::vector<SongTempo>& tempos)
    {
        tempo.clearTempos();
        for (const SongTempo& t : tempos)
        {
            tempo.addTempo(t.time, t.bpm);
        }
        tempo.finishTempos();
    }

    TempoMap tempo{clock};
};

TEST_F(TempoMapTest, SecondsAndBeatsAcrossATempoChange)
{
    fill({{0.0, 120.0}, {10.0, 60.0}});
    const std::pair<double, double> secondsToBeats[] = {{0.0, 0.0}, {5.0, 10.0}, {10.0, 20.0}, {12.0, 22.0}};
    for (const auto& [seconds, beats] : secondsToBeats)
    {
        EXPECT_DOUBLE_EQ(tempo.secondsToBeats(seconds), beats) << seconds;
        EXPECT_DOUBLE_EQ(tempo.beatsToSeconds(beats), seconds) << beats;
    }
    EXPECT_DOUBLE_EQ(tempo.beatsToSeconds(21.0), 11.0);
    EXPECT_DOUBLE_EQ(tempo.beatsToSeconds(25.0), 15.0);
    // Before the first tempo: negative beats at the first tempo.
    EXPECT_DOUBLE_EQ(tempo.secondsToBeats(-1.0), -2.0);
}

TEST_F(TempoMapTest, SongTempoCountsAChangeUpTo100MsAhead)
{
    fill({{0.0, 120.0}, {10.0, 60.0}});
    EXPECT_EQ(tempo.songBpm(9.95), 60.0);
    EXPECT_EQ(tempo.songBpm(9.85), 120.0);
    EXPECT_EQ(tempo.songBpm(-5.0), 120.0);
    EXPECT_EQ(tempo.songBpm(500.0), 60.0);
}

TEST_F(TempoMapTest, AnUnsortedMapIsSortedAndTheUserTempoIsTheFirst)
{
    postTempos({{10.0, 60.0}, {0.0, 120.0}});
    ASSERT_EQ(model->tempoMap().size(), 2);
    EXPECT_EQ(model->tempoMap()[0].time, 0.0);
    EXPECT_EQ(model->tempoMap()[1].time, 10.0);
    EXPECT_EQ(model->userTempo(), 120.0);
    EXPECT_DOUBLE_EQ(model->secondsToBeats(12.0), 22.0);
}

TEST_F(TempoMapTest, ConversionsFollowANewTempoMap)
{
    fill({{0.0, 120.0}});
    EXPECT_DOUBLE_EQ(tempo.secondsToBeats(12.0), 24.0); // builds the arrays
    fill({{0.0, 120.0}, {10.0, 60.0}});
    EXPECT_DOUBLE_EQ(tempo.secondsToBeats(12.0), 22.0);
}

TEST_F(TempoMapTest, ChangingTheTempoSetsThePlaybackSpeedAndReportsIt)
{
    postTempos({{0.0, 120.0}, {10.0, 60.0}});
    const int before = notifications;
    model->changeBpmTempo(90.0);
    EXPECT_EQ(notifications, before + 1);
    EXPECT_EQ(usageEvents, QStringList{"bpm_changed(0)"});
    const auto speeds = nativeCalls("setPlaybackSpeed");
    ASSERT_EQ(speeds.size(), 1u);
    EXPECT_EQ(speeds[0].values, std::vector<FakeValue>{realValue(0.75)});
    EXPECT_DOUBLE_EQ(model->getUserSelectedBpm(12.0), 45.0);
    EXPECT_DOUBLE_EQ(model->getUserSelectedBpm(1.0), 90.0);
}

TEST_F(TempoMapTest, TempoChangeNoticeShowsForThreeSeconds)
{
    tempo.checkTempoChange(120.0);
    tempo.checkTempoChange(120.4);
    EXPECT_FALSE(tempo.tempoChangeNotice().has_value());

    tempo.checkTempoChange(121.0);
    EXPECT_EQ(tempo.tempoChangeNotice(), 121.0);
    clock.advance(2999ms);
    EXPECT_EQ(tempo.tempoChangeNotice(), 121.0);
    clock.advance(1ms);
    EXPECT_FALSE(tempo.tempoChangeNotice().has_value());

    // A second change within the 3 s starts a fresh 3 s.
    tempo.checkTempoChange(90.0);
    clock.advance(2000ms);
    tempo.checkTempoChange(100.0);
    clock.advance(2000ms);
    EXPECT_EQ(tempo.tempoChangeNotice(), 100.0);
    clock.advance(1000ms);
    EXPECT_FALSE(tempo.tempoChangeNotice().has_value());
    EXPECT_EQ(clock.pendingCount(), 0);
}

} // namespace
} // namespace kadenzo::test

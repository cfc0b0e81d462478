// The tempo map: conversions, the user tempo and the tempo-change notice.
#include "play_along_fixture.h"

#include <chrono>

using namespace std::chrono_literals;

namespace kadenzo::test
{
namespace
{

class TempoMapTest : public PlayAlongFixture
{
protected:
    // A session whose tempo map arrives in the order given.
    void postTempos(const std::vector<SongTempo>& tempos)
    {
        startSession();
        postSong({}, {{0.0, 4, 4}}, tempos);
    }
};

TEST_F(TempoMapTest, SecondsAndBeatsAcrossATempoChange)
{
    postTempos({{0.0, 120.0}, {10.0, 60.0}});
    const std::pair<double, double> secondsToBeats[] = {{0.0, 0.0}, {5.0, 10.0}, {10.0, 20.0}, {12.0, 22.0}};
    for (const auto& [seconds, beats] : secondsToBeats)
    {
        EXPECT_DOUBLE_EQ(model->secondsToBeats(seconds), beats) << seconds;
        EXPECT_DOUBLE_EQ(model->beatsToSeconds(beats), seconds) << beats;
    }
    EXPECT_DOUBLE_EQ(model->beatsToSeconds(21.0), 11.0);
    EXPECT_DOUBLE_EQ(model->beatsToSeconds(25.0), 15.0);
    // Before the first tempo: negative beats at the first tempo.
    EXPECT_DOUBLE_EQ(model->secondsToBeats(-1.0), -2.0);
}

TEST_F(TempoMapTest, SongTempoCountsAChangeUpTo100MsAhead)
{
    postTempos({{0.0, 120.0}, {10.0, 60.0}});
    EXPECT_EQ(model->getCurrentSongBpm(9.95), 60.0);
    EXPECT_EQ(model->getCurrentSongBpm(9.85), 120.0);
    EXPECT_EQ(model->getCurrentSongBpm(-5.0), 120.0);
    EXPECT_EQ(model->getCurrentSongBpm(500.0), 60.0);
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
    postTempos({{0.0, 120.0}});
    EXPECT_DOUBLE_EQ(model->secondsToBeats(12.0), 24.0); // builds the arrays
    postSong({}, {{0.0, 4, 4}}, {{0.0, 120.0}, {10.0, 60.0}});
    EXPECT_DOUBLE_EQ(model->secondsToBeats(12.0), 22.0);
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
    startSession();
    model->checkTempoChange(120.0);
    model->checkTempoChange(120.4);
    EXPECT_FALSE(model->tempoChangeNotice().has_value());

    model->checkTempoChange(121.0);
    EXPECT_EQ(model->tempoChangeNotice(), 121.0);
    clock.advance(2999ms);
    EXPECT_EQ(model->tempoChangeNotice(), 121.0);
    clock.advance(1ms);
    EXPECT_FALSE(model->tempoChangeNotice().has_value());

    // A second change within the 3 s starts a fresh 3 s.
    model->checkTempoChange(90.0);
    clock.advance(2000ms);
    model->checkTempoChange(100.0);
    clock.advance(2000ms);
    EXPECT_EQ(model->tempoChangeNotice(), 100.0);
    clock.advance(1000ms);
    EXPECT_FALSE(model->tempoChangeNotice().has_value());
    EXPECT_EQ(clock.pendingCount(), 0);
}

} // namespace
} // namespace kadenzo::test

// Bar start times from the time signatures and the tempo map.
#include "support/manual_clock.h"

#include "models/play_along/tempo_map.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kadenzo::test
{
namespace
{

// Feeds time signatures and tempos into a tempo map and compares the bar start times it derives.
// One helper builds a fresh map for each call, so cases do not affect each other. The lists are
// compared exactly, which works because the expected times are whole or half seconds.
class BarTimestampsTest : public testing::Test
{
protected:
    struct SongSignature
    {
        double time;
        int numerator;
        int denominator;
    };
    struct SongTempo
    {
        double time;
        double bpm;
    };

    // The bars of a tempo map filled as the session fills it from the song stream.
    QList<double> barsOf(const std::vector<SongSignature>& signatures, const std::vector<SongTempo>& tempos,
                         double duration)
    {
        // The order matters: signatures and tempos go in first, finishTempos closes the tempo
        // list, and only then are the bars created and read.
        TempoMap tempo(clock);
        for (const SongSignature& signature : signatures)
        {
            tempo.addTimeSignature(signature.time, signature.numerator, signature.denominator);
        }
        for (const SongTempo& entry : tempos)
        {
            tempo.addTempo(entry.time, entry.bpm);
        }
        tempo.finishTempos();
        tempo.createBarTimestamps(duration);
        return tempo.barTimestamps();
    }

    ManualClock clock;
};

TEST_F(BarTimestampsTest, BarsOfCommonSongs)
{
    struct Case
    {
        const char* name;
        std::vector<SongSignature> signatures;
        std::vector<SongTempo> tempos;
        double duration;
        QList<double> bars;
    };
    // At 120 bpm a quarter lasts 0.5 s, so a 4/4 bar takes 2 s and a 3/4 or 6/8 bar 1.5 s. For 9 s
    // the bar begun at 8 is still closed at 10; at 60 bpm the bar from 4 lasts until 8.
    const Case cases[] = {
        {"4/4 at 120 for 9 s: the last bar is completed",
         {{0.0, 4, 4}},
         {{0.0, 120.0}},
         9.0,
         {0, 2, 4, 6, 8, 10}},
        {"6/8: three quarter beats a bar", {{0.0, 6, 8}}, {{0.0, 120.0}}, 6.0, {0, 1.5, 3, 4.5, 6}},
        {"4/4 then 3/4", {{0.0, 4, 4}, {4.0, 3, 4}}, {{0.0, 120.0}}, 7.0, {0, 2, 4, 5.5, 7}},
        {"a slower tempo lengthens the bars", {{0.0, 4, 4}}, {{0.0, 120.0}, {4.0, 60.0}}, 8.0, {0, 2, 4, 8}},
        {"no time signature", {}, {{0.0, 120.0}}, 9.0, {0}},
        {"no tempo: 120", {{0.0, 4, 4}}, {}, 3.0, {0, 2, 4}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(barsOf(c.signatures, c.tempos, c.duration), c.bars) << c.name;
    }
}

// An unusable denominator drops the whole signature to 4/4: keeping the 3 of 3/-2 would give bars
// of 1.5 s instead of 2 s. A tempo of 0 leaves the bars at the 120 bpm length.
TEST_F(BarTimestampsTest, BrokenSignaturesAndTemposStillEndWithSaneBars)
{
    const QList<double> fourFour{0, 2, 4, 6};
    EXPECT_EQ(barsOf({{0.0, 4, 0}}, {{0.0, 0.0}}, 5.0), fourFour);
    EXPECT_EQ(barsOf({{0.0, 4, std::numeric_limits<int>::min()}}, {{0.0, 120.0}}, 5.0), fourFour);
    EXPECT_EQ(barsOf({{0.0, 3, -2}}, {{0.0, 0.0}, {0.0, 120.0}}, 5.0), fourFour);
}

// Stepping bar by bar towards infinity would not terminate, so the expected result is just the
// first bar start.
TEST_F(BarTimestampsTest, AnEndlessDurationEnds)
{
    const QList<double> bars = barsOf({{0.0, 4, 4}}, {{0.0, 120.0}}, std::numeric_limits<double>::infinity());
    EXPECT_EQ(bars, QList<double>{0});
}

} // namespace
} // namespace kadenzo::test

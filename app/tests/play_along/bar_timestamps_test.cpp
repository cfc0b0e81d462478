// Bar start times from the time signatures and the tempo map.
#include "play_along_fixture.h"

#include <limits>

namespace kadenzo::test
{
namespace
{

class BarTimestampsTest : public PlayAlongFixture
{
protected:
    QList<double> barsOf(const std::vector<SongSignature>& signatures, const std::vector<SongTempo>& tempos,
                         double duration)
    {
        startSession();
        postSong({}, signatures, tempos);
        model->createBarTimestamps(duration);
        return model->barTimestamps();
    }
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

TEST_F(BarTimestampsTest, BrokenSignaturesAndTemposStillEndWithSaneBars)
{
    const QList<double> fourFour{0, 2, 4, 6};
    EXPECT_EQ(barsOf({{0.0, 4, 0}}, {{0.0, 0.0}}, 5.0), fourFour);
    EXPECT_EQ(barsOf({{0.0, 4, std::numeric_limits<int>::min()}}, {{0.0, 120.0}}, 5.0), fourFour);
    EXPECT_EQ(barsOf({{0.0, 3, -2}}, {{0.0, 0.0}, {0.0, 120.0}}, 5.0), fourFour);
}

TEST_F(BarTimestampsTest, AnEndlessDurationEnds)
{
    const QList<double> bars = barsOf({{0.0, 4, 4}}, {{0.0, 120.0}}, std::numeric_limits<double>::infinity());
    EXPECT_EQ(bars, QList<double>{0});
}

} // namespace
} // namespace kadenzo::test

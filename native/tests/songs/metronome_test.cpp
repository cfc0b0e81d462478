// The metronome's click list and its timer, driven on a simulated clock: the
// track publishes its position once per 128-sample block, the timer fires at
// its armed time.
#include "audio/metronome.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kadenzo;

namespace
{
class FakeTimer : public Metronome::Timer
{
public:
    void startTimer(int periodMs) override
    {
        period = periodMs;
        deadline = now + periodMs / 1000.0;
        periods.push_back(periodMs);
    }
    void stopTimer() override { period = 0; }
    bool isTimerRunning() const override { return period > 0; }
    int getTimerInterval() const override { return period; }
    void setPolling(bool shouldPoll) override { polling = shouldPoll; }
    void nudge() noexcept override { nudged = true; }

    double now = 0; // wall seconds
    double deadline = 0;
    int period = 0;
    bool polling = false;
    bool nudged = false;
    std::vector<int> periods;
};

struct Click
{
    double songTime;
    double wallTime;
    int note;
};

class MetronomeRig : public Metronome::MetronomeListener
{
public:
    MetronomeRig() : metronome(std::unique_ptr<Metronome::Timer>(timer = new FakeTimer()))
    {
        metronome.addListener(this);
    }

    void metronomeClick(int channel, int note, float velocity) override
    {
        EXPECT_EQ(channel, -12);
        EXPECT_EQ(velocity, 1.0f);
        clicks.push_back({songTime, timer->now, note});
    }

    void play(double songLength, double speed = 1.0)
    {
        metronome.setSongLength(songLength);
        metronome.setSpeed(speed);
        this->speed = speed;
        metronome.buildClicks();
        metronome.start();
    }

    // Runs the simulation for `seconds` of wall time in 0.1 ms steps.
    void run(double seconds)
    {
        const double step = 0.0001, block = 128.0 / 44100.0;
        const auto end = timer->now + seconds;
        while (timer->now < end)
        {
            timer->now += step;
            songTime += step * speed;
            if (sectionLength > 0 && songTime >= sectionStart + sectionLength)
                songTime -= sectionLength;
            if (timer->now >= nextBlock)
            {
                nextBlock += block;
                metronome.playerPositionChanged(songTime);
            }
            if (timer->polling && timer->nudged)
            {
                timer->nudged = false;
                metronome.pollPosition();
            }
            if (timer->isTimerRunning() && timer->now >= timer->deadline)
                metronome.timerCallback();
        }
    }

    FakeTimer* timer = nullptr;
    Metronome metronome;
    std::vector<Click> clicks;
    double songTime = 0, speed = 1, nextBlock = 0;
    double sectionStart = 0, sectionLength = 0;
};
} // namespace

TEST(Metronome, BuildsClicksFromTheTempoMap)
{
    struct Case
    {
        TempoList tempos;
        TimeSignatureList signatures;
        double spacing;
        int beatsPerBar;
    };
    const std::vector<Case> cases{
        {{{0.0, 120.0}}, {{0.0, 4, 4}}, 0.5, 4},  {{}, {}, 0.5, 4}, // no tempo map: 120 bpm in 4/4
        {{{0.0, 120.0}}, {{0.0, 6, 8}}, 0.75, 2}, {{{0.0, 90.0}}, {{0.0, 3, 4}}, 60.0 / 90.0, 3},
        {{{0.0, -5.0}}, {{0.0, 4, 4}}, 0.5, 4}, // tempo <= 0 ignored
    };
    for (const auto& c : cases)
    {
        Metronome m(std::make_unique<FakeTimer>());
        m.setTempoMap(c.tempos, c.signatures);
        m.setSongLength(12.0);
        m.buildClicks();
        const auto& clicks = m.getClicks();
        ASSERT_GE(clicks.size(), 8u);
        for (size_t k = 0; k < clicks.size(); ++k)
        {
            EXPECT_NEAR(clicks[k].time, 0.055 + k * c.spacing, 1e-9) << k;
            EXPECT_EQ(clicks[k].firstBeat, k % c.beatsPerBar == 0) << k;
        }
        EXPECT_LT(clicks.back().time - 0.055, 12.0);
    }
}

TEST(Metronome, FollowsTempoChangesAndRebuildsOnlyWhenEmpty)
{
    Metronome m(std::make_unique<FakeTimer>());
    m.setTempoMap({{0.0, 120.0}, {2.0, 60.0}}, {{0.0, 4, 4}});
    m.setSongLength(6.0);
    m.buildClicks();
    const auto& clicks = m.getClicks();
    ASSERT_GE(clicks.size(), 6u);
    EXPECT_NEAR(clicks[3].time, 1.555, 1e-9);
    EXPECT_NEAR(clicks[4].time, 2.055, 1e-9);
    EXPECT_NEAR(clicks[5].time, 3.055, 1e-9); // 60 bpm from 2 s (looked up 0.1 s ahead)

    const auto count = clicks.size();
    m.setSongLength(60.0);
    m.buildClicks();
    EXPECT_EQ(m.getClicks().size(), count);
    m.reset();
    EXPECT_TRUE(m.getClicks().empty());
    EXPECT_EQ(m.getSpeed(), 1.0);
}

// Hostile tempo maps give a bounded list: tempos above 1000 bpm click at
// 1000 bpm, a list never passes its limit, and lists out of time order are
// read in time order.
TEST(Metronome, ClickListsAreBounded)
{
    {
        Metronome m(std::make_unique<FakeTimer>());
        m.setTempoMap({{0.0, 1.0e9}}, {});
        m.setSongLength(6.03);
        m.buildClicks();
        ASSERT_EQ(m.getClicks().size(), 101u);
        EXPECT_NEAR(m.getClicks()[1].time - m.getClicks()[0].time, 0.06, 1e-9);
    }
    {
        Metronome m(std::make_unique<FakeTimer>());
        m.setTempoMap({{0.0, 1000.0}}, {{0.0, 4, 4}});
        m.setSongLength(1.0e12);
        m.buildClicks();
        EXPECT_EQ(m.getClicks().size(), Metronome::maxClicks);
    }
    {
        // A tempo change every millisecond, listed backwards.
        TempoList tempos;
        for (int i = 200000; --i >= 0;)
            tempos.push_back({i * 0.001, i < 2000 ? 120.0 : 60.0});
        Metronome m(std::make_unique<FakeTimer>());
        m.setTempoMap(tempos, {{1.0, 3, 4}, {0.0, 4, 4}});
        m.setSongLength(200.0);
        m.buildClicks();
        const auto& clicks = m.getClicks();
        ASSERT_GE(clicks.size(), 7u);
        EXPECT_NEAR(clicks[3].time, 1.555, 1e-9);
        EXPECT_NEAR(clicks[4].time, 2.055, 1e-9);
        EXPECT_NEAR(clicks[5].time, 3.055, 1e-9);                                 // 60 bpm from 2 s
        const bool firstBeats[] = {true, false, false, true, false, false, true}; // 3/4 from 1 s
        for (size_t k = 0; k < 7; ++k)
            EXPECT_EQ(clicks[k].firstBeat, firstBeats[k]) << k;
    }
}

TEST(Metronome, PeriodsScaleWithSpeed)
{
    const std::vector<std::pair<double, int>> cases{{1.0, 55}, {2.0, 27}, {0.0, 55}, {-1.0, 55}};
    for (const auto& [speed, period] : cases)
    {
        MetronomeRig rig;
        rig.metronome.setSpeed(speed);
        rig.metronome.setSongLength(4.0);
        rig.metronome.buildClicks();
        rig.metronome.start();
        EXPECT_EQ(rig.timer->period, period) << speed;
    }
}

TEST(Metronome, ClicksLandOnTheBeatsOfTheSongClock)
{
    for (const double speed : {1.0, 2.0})
    {
        MetronomeRig rig;
        rig.play(10.0, speed);
        rig.run(10.0 / speed);
        ASSERT_EQ(rig.clicks.size(), 20u) << speed;
        for (size_t k = 0; k < rig.clicks.size(); ++k)
        {
            const auto expected = 0.055 + 0.5 * k;
            // Whole-millisecond periods and one position per block bound the error.
            EXPECT_GT(rig.clicks[k].songTime, expected - 0.001 * speed - 1e-6) << k;
            EXPECT_LT(rig.clicks[k].songTime, expected + 0.0035 * speed) << k;
            EXPECT_EQ(rig.clicks[k].note, k % 4 == 0 ? 76 : 75);
        }
        // Speed 2 halves the wall-clock spacing.
        EXPECT_NEAR(rig.clicks[10].wallTime - rig.clicks[0].wallTime, 5.0 / speed, 0.005);
    }
}

TEST(Metronome, LoopWrapRearmsTheFirstClickOfTheSection)
{
    // A section of whole beats, and one that ends between two beats (the
    // click armed before the wrap would come late in the new lap).
    for (const double length : {4.0, 3.75})
    {
        MetronomeRig rig;
        rig.metronome.setTempoMap({{0.0, 120.0}}, {{0.0, 4, 4}});
        rig.metronome.setSection(10.0, length);
        rig.metronome.setPosition(10.0);
        rig.songTime = 10.0;
        rig.sectionStart = 10.0;
        rig.sectionLength = length;
        rig.play(30.0);
        rig.run(9.0);

        ASSERT_GE(rig.clicks.size(), 16u) << length;
        int wraps = 0;
        for (size_t k = 0; k < rig.clicks.size(); ++k)
        {
            const auto t = rig.clicks[k].songTime;
            EXPECT_GE(t, 10.0) << length;
            EXPECT_LT(t, 10.0 + length) << length;
            // Each lap clicks 10.055, 10.555, ...
            const auto beat = std::round((t - 10.055) / 0.5);
            EXPECT_NEAR(t, 10.055 + beat * 0.5, 0.004) << length << " " << k;
            if (k > 0 && t < rig.clicks[k - 1].songTime)
            {
                ++wraps;
                EXPECT_NEAR(t, 10.055, 0.004) << length;
            }
        }
        EXPECT_EQ(wraps, 2) << length;
    }
}

TEST(Metronome, PauseKeepsClicksAndPlayResumesFromThePosition)
{
    MetronomeRig rig;
    rig.play(10.0);
    rig.run(1.2);
    rig.metronome.stop();
    EXPECT_FALSE(rig.timer->isTimerRunning());
    EXPECT_FALSE(rig.timer->polling);
    const auto clicksBefore = rig.clicks.size();
    rig.metronome.setPosition(rig.songTime);
    rig.play(10.0);
    rig.run(1.0);
    EXPECT_EQ(rig.metronome.getClicks().size(), 20u);
    EXPECT_EQ(rig.clicks.size(), clicksBefore + 2);
}

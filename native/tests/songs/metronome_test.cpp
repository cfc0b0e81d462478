// The metronome's click list, and the clicks it places in the blocks that the
// instrumental track announces.
#include "audio/metronome.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace kadenzo;
using kadenzo::test::waitUntil;

namespace
{
using BlockAhead = KadenzoAudioPlayer::BlockAhead;

// A click as the listener received it. In the cases below the note is 76 for a bar's first beat
// and 75 for other beats, and the frame counts from the start of the block.
struct Heard
{
    int note;
    int frame;
};

class Clicks : public Metronome::MetronomeListener
{
public:
    void metronomeClick(int channel, int note, float velocity, int frame) override
    {
        EXPECT_EQ(channel, -12);
        EXPECT_EQ(velocity, 1.0f);
        heard.push_back({note, frame});
    }
    std::vector<Heard> heard;
};

// A block as the track would announce it. A stretch gives the song time it runs from and to and
// the frame of the block where it begins. framesPerSecond is the output frames for one second of
// song, so speed 2 at 44100 Hz gives 22050.
BlockAhead blockAhead(std::initializer_list<BlockAhead::Stretch> stretches, double framesPerSecond)
{
    BlockAhead block;
    for (const auto& s : stretches)
        block.stretches[block.numStretches++] = s;
    block.framesPerSecond = framesPerSecond;
    return block;
}

// A metronome over `seconds` of song at 120 bpm in 4/4, started.
void play(Metronome& m, double seconds)
{
    // Tempo and length go in before buildClicks, because it leaves a list that already has clicks
    // alone. Beats come out at 0, 0.5, 1.0 s and so on, and a bar begins every 2 s.
    m.setTempoMap({{0.0, 120.0}}, {{0.0, 4, 4}});
    m.setSongLength(seconds);
    m.buildClicks();
    m.start();
}
} // namespace

TEST(Metronome, BuildsClicksOnTheBeatsOfTheTempoMap)
{
    struct Case
    {
        TempoList tempos;
        TimeSignatureList signatures;
        // Seconds between clicks. In 6/8 a click covers three eighths, 3 * 0.25 s = 0.75 s at 120
        // bpm, which makes two to the bar.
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
        Metronome m;
        m.setTempoMap(c.tempos, c.signatures);
        m.setSongLength(12.0);
        m.buildClicks();
        const auto& clicks = m.getClicks();
        ASSERT_GE(clicks.size(), 8u);
        for (size_t k = 0; k < clicks.size(); ++k)
        {
            EXPECT_NEAR(clicks[k].time, k * c.spacing, 1e-9) << k;
            EXPECT_EQ(clicks[k].firstBeat, k % c.beatsPerBar == 0) << k;
        }
        // The song's end is exclusive: at 0.5 s spacing the last click is at 11.5 s, not at 12.0
        // s.
        EXPECT_LT(clicks.back().time, 12.0);
    }
}

TEST(Metronome, FollowsTempoChangesAndRebuildsOnlyWhenEmpty)
{
    Metronome m;
    m.setTempoMap({{0.0, 120.0}, {2.0, 60.0}}, {{0.0, 4, 4}});
    m.setSongLength(6.0);
    m.buildClicks();
    const auto& clicks = m.getClicks();
    ASSERT_GE(clicks.size(), 6u);
    EXPECT_NEAR(clicks[3].time, 1.5, 1e-9);
    EXPECT_NEAR(clicks[4].time, 2.0, 1e-9);
    EXPECT_NEAR(clicks[5].time, 3.0, 1e-9); // 60 bpm from 2 s

    const auto count = clicks.size();
    m.setSongLength(60.0);
    m.buildClicks();
    EXPECT_EQ(m.getClicks().size(), count);
    m.reset();
    EXPECT_TRUE(m.getClicks().empty());
    EXPECT_FALSE(m.isRunning());
}

// Hostile tempo maps give a bounded list: tempos above 1000 bpm click at
// 1000 bpm, a list never passes its limit, and lists out of time order are
// read in time order.
TEST(Metronome, ClickListsAreBounded)
{
    {
        Metronome m;
        m.setTempoMap({{0.0, 1.0e9}}, {});
        // At 0.06 s per click the last one falls at 6.00 s and makes 101 with the one at 0. The
        // end lies half a step further on, so rounding cannot add or drop a click.
        m.setSongLength(6.03);
        m.buildClicks();
        ASSERT_EQ(m.getClicks().size(), 101u);
        EXPECT_NEAR(m.getClicks()[1].time - m.getClicks()[0].time, 0.06, 1e-9);
    }
    {
        Metronome m;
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
        Metronome m;
        m.setTempoMap(tempos, {{1.0, 3, 4}, {0.0, 4, 4}});
        m.setSongLength(200.0);
        m.buildClicks();
        const auto& clicks = m.getClicks();
        ASSERT_GE(clicks.size(), 7u);
        EXPECT_NEAR(clicks[3].time, 1.5, 1e-9);
        EXPECT_NEAR(clicks[4].time, 2.0, 1e-9);
        EXPECT_NEAR(clicks[5].time, 3.0, 1e-9);                                   // 60 bpm from 2 s
        // The change to 3/4 at 1.0 s does not restart the bar: the click there is the third beat
        // of the bar begun at 0, so the next first beats are at 1.5 s and 4.0 s.
        const bool firstBeats[] = {true, false, false, true, false, false, true}; // 3/4 from 1 s
        for (size_t k = 0; k < 7; ++k)
            EXPECT_EQ(clicks[k].firstBeat, firstBeats[k]) << k;
    }
}

// Each click in the stretches the track's next block plays goes out with the
// frame where the track reaches it; a stretch is [from, to).
TEST(Metronome, PlacesEachClickAtTheFrameWhereTheTrackReachesIt)
{
    struct Case
    {
        const char* what;
        BlockAhead block;
        std::vector<Heard> expected;
    };
    // The frame is the stretch's start frame plus (beat - from) * framesPerSecond. For the beat at
    // 0.5 s that is 0 + 0.01 * 44100 = 441. In the wrap case the first stretch lasts 0.001 s or
    // 44.1 frames, its end at 14.0 s is left out, and the click at 10.0 s lands on frame 44.
    const std::vector<Case> cases{
        {"a beat inside the block", blockAhead({{0.49, 0.5029, 0.0}}, 44100.0), {{75, 441}}},
        {"the bar's first beat at the block's first frame",
         blockAhead({{2.0, 2.0029, 0.0}}, 44100.0),
         {{76, 0}}},
        {"a beat at the stretch's end belongs to the next block",
         blockAhead({{1.49, 1.5, 0.0}}, 44100.0),
         {}},
        {"no beat in the block", blockAhead({{1.1, 1.1029, 0.0}}, 44100.0), {}},
        {"at speed 2 the track reaches it in half the frames",
         blockAhead({{0.98, 1.0058, 0.0}}, 22050.0),
         {{75, 441}}},
        {"a section's wrap back to its start, a bar's first beat",
         blockAhead({{13.999, 14.0, 0.0}, {10.0, 10.0019, 44.1}}, 44100.0),
         {{76, 44}}},
        {"a click past the block's end when the block came out shorter",
         blockAhead({{3.49, 3.51, 0.0}}, 44100.0),
         {{75, 441}}},
    };
    for (const auto& c : cases)
    {
        Metronome m;
        Clicks clicks;
        m.addListener(&clicks);
        play(m, 30.0);
        m.playerBlockAhead(c.block);
        ASSERT_EQ(clicks.heard.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_EQ(clicks.heard[i].note, c.expected[i].note) << c.what;
            EXPECT_EQ(clicks.heard[i].frame, c.expected[i].frame) << c.what;
        }
    }
}

TEST(Metronome, ClicksOnlyWhileRunningAndKeepsItsClicksOverAPause)
{
    Metronome m;
    Clicks clicks;
    m.addListener(&clicks);
    // Holds just the click at 0.5 s, so announcing it again adds one to the count while the
    // metronome runs and nothing while it doesn't.
    const auto beat = blockAhead({{0.49, 0.51, 0.0}}, 44100.0);

    // Not started: no clicks built yet.
    m.playerBlockAhead(beat);
    play(m, 10.0);
    EXPECT_TRUE(m.isRunning());
    m.playerBlockAhead(beat);
    EXPECT_EQ(clicks.heard.size(), 1u);

    m.stop();
    m.playerBlockAhead(beat);
    EXPECT_EQ(clicks.heard.size(), 1u);
    EXPECT_EQ(m.getClicks().size(), 20u);

    m.start();
    m.playerBlockAhead(beat);
    EXPECT_EQ(clicks.heard.size(), 2u);
    m.reset();
    m.playerBlockAhead(beat);
    EXPECT_EQ(clicks.heard.size(), 2u);
    EXPECT_FALSE(m.isRunning());
}

// The message thread changes the listeners while the audio thread places
// clicks: it waits until the audio thread has left them, and the metronome
// runs on.
TEST(Metronome, ListenersChangeWhileTheAudioThreadPlacesClicks)
{
    Metronome m;
    std::atomic<int> heard{0};
    struct Counting : Metronome::MetronomeListener
    {
        explicit Counting(std::atomic<int>& c) : count(c) {}
        void metronomeClick(int, int, float, int) override { ++count; }
        // Shared by all the listeners of this test, and atomic because the audio thread adds to it
        // while the test thread reads it.
        std::atomic<int>& count;
    };
    Counting counting(heard);
    m.addListener(&counting);
    play(m, 10.0);

    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            const auto beat = blockAhead({{0.49, 0.51, 0.0}}, 44100.0);
            while (!done)
                m.playerBlockAhead(beat);
        });
    ASSERT_TRUE(waitUntil([&] { return heard.load() > 0; }));
    for (int i = 0; i < 200; ++i)
    {
        // Lives for one pass of the loop, so no call may reach it once removeListener has
        // returned.
        Counting other(heard);
        m.addListener(&other);
        m.removeListener(&other);
    }
    EXPECT_TRUE(m.isRunning());
    // Taken after the last change: a further click shows that the first listener is still attached
    // and served.
    const auto before = heard.load();
    EXPECT_TRUE(waitUntil([&] { return heard.load() > before; }));
    // The thread uses the metronome and this flag by reference, so it has to be joined before they
    // go out of scope.
    done = true;
    audio.join();
}

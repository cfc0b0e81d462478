// The backing-track player rendered offline block by block.
#include "audio/kadenzo_audio_player.h"
#include "songs/song_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace kadenzo;
using namespace kadenzo::test;

namespace
{
constexpr int block = 128;

// Sample i of the track carries the value i / scale on the left, -i / scale on the right.
constexpr float scale = 1.0e6f;

std::unique_ptr<KadenzoAudioPlayer> rampPlayer(int numSamples, double sourceRate, double deviceRate)
{
    auto audio =
        makeAudio(numSamples, [](int c, int i) { return (c == 0 ? 1.0f : -1.0f) * (float)i / scale; });
    auto player = std::make_unique<KadenzoAudioPlayer>(std::make_unique<MemoryReader>(audio, sourceRate), 2,
                                                       deviceRate);
    player->prepareToPlay(block, deviceRate);
    return player;
}

juce::AudioBuffer<float> render(KadenzoAudioPlayer& player, int numBlocks)
{
    // Until the read-ahead has caught up with a seek, the audio thread would
    // render silence. Wait for it.
    EXPECT_TRUE(player.waitUntilBuffered(10000));
    juce::AudioBuffer<float> out(2, numBlocks * block);
    for (int b = 0; b < numBlocks; ++b)
    {
        juce::AudioBuffer<float> one(2, block);
        player.getNextAudioBlock(juce::AudioSourceChannelInfo(one));
        for (int c = 0; c < 2; ++c)
            out.copyFrom(c, b * block, one, c, 0, block);
    }
    return out;
}

// What the player said each next block would play.
struct Announced : KadenzoAudioPlayer::AudioPlayerListener
{
    void playerBlockAhead(const KadenzoAudioPlayer::BlockAhead& next) override { blocks.push_back(next); }
    std::vector<KadenzoAudioPlayer::BlockAhead> blocks;
};
} // namespace

TEST(KadenzoAudioPlayer, RatioFollowsTheTracksOwnRate)
{
    struct Case
    {
        double sourceRate, deviceRate, speed, ratio;
    };
    const std::vector<Case> cases{{44100, 44100, 1.0, 1.0},
                                  {44100, 48000, 1.0, 0.91875},
                                  {48000, 48000, 1.0, 1.0},
                                  {48000, 44100, 0.5, 48000.0 * 0.5 / 44100},
                                  {44100, 44100, 2.0, 2.0}};
    for (const auto& c : cases)
    {
        auto player = rampPlayer(4410, c.sourceRate, c.deviceRate);
        player->setSpeed(c.speed);
        player->setPlaying(true);
        player->setRatioFromSpeed(player->getSpeed());
        EXPECT_NEAR(player->getRatio(), c.ratio, 1e-12);
        player->setNextReadPosition((juce::int64)(1.0 * c.sourceRate));
        EXPECT_NEAR(player->getPositionSeconds(), 1.0, 1e-9); // seconds at the track's own rate
    }
}

TEST(KadenzoAudioPlayer, PlaysTheTrackSampleForSampleAtRatioOne)
{
    auto player = rampPlayer(44100, 44100, 44100);
    const auto silent = render(*player, 2);
    EXPECT_EQ(silent.getMagnitude(0, silent.getNumSamples()), 0.0f); // not playing yet

    player->setPlaying(true);
    player->setRatioFromSpeed(1.0);
    // The first block settles the one after it, which starts the track.
    const auto out = render(*player, 20);
    EXPECT_EQ(out.getMagnitude(0, block), 0.0f);
    for (int i = block; i < out.getNumSamples(); ++i)
    {
        ASSERT_EQ(out.getSample(0, i), (float)(i - block) / scale) << i;
        ASSERT_EQ(out.getSample(1, i), -(float)(i - block) / scale) << i;
    }
}

TEST(KadenzoAudioPlayer, SectionWrapsWithoutAGapAndReportsWithinIt)
{
    const double rate = 44100;
    auto player = rampPlayer((int)(16 * rate), rate, rate);
    Announced announced;
    player->addPositionListener(&announced);
    player->setSection(10.0, 4.0);
    player->setNextReadPosition((juce::int64)(13.99 * rate));
    player->setPlaying(true);
    player->setRatioFromSpeed(1.0);

    const auto out = render(*player, 20);
    const auto first = (int)(13.99 * rate), start = (int)(10 * rate), end = (int)(14 * rate);
    int expected = first;
    for (int i = block; i < out.getNumSamples(); ++i)
    {
        ASSERT_EQ(out.getSample(0, i), (float)expected / scale) << i;
        if (++expected == end)
            expected = start;
    }
    for (const auto& next : announced.blocks)
        for (int s = 0; s < next.numStretches; ++s)
        {
            EXPECT_GE(next.stretches[s].from, 10.0);
            EXPECT_LE(next.stretches[s].to, 14.0);
        }
    const auto position = player->getPositionSeconds();
    EXPECT_GE(position, 10.0);
    EXPECT_LT(position, 14.0);
}

// What a block announces is what the next block plays, frame for frame: on
// through a section's wraps, and anew after a seek.
TEST(KadenzoAudioPlayer, EachBlockPlaysWhatTheBlockBeforeAnnounced)
{
    const double rate = 44100;
    auto player = rampPlayer((int)(16 * rate), rate, rate);
    Announced announced;
    player->addPositionListener(&announced);
    player->setSection(2.0, 0.01);
    player->setPlaying(true);
    player->setRatioFromSpeed(1.0);

    std::vector<juce::AudioBuffer<float>> blocks;
    const auto renderBlocks = [&](int count)
    {
        for (int b = 0; b < count; ++b)
        {
            juce::AudioBuffer<float> one(2, block);
            player->getNextAudioBlock(juce::AudioSourceChannelInfo(one));
            blocks.push_back(one);
        }
    };
    ASSERT_TRUE(player->waitUntilBuffered(10000));
    renderBlocks(12); // a section of 441 samples wraps every three or four blocks
    const auto seek = (juce::int64)(8.0 * rate);
    player->clearSection();
    player->setNextReadPosition(seek);
    ASSERT_TRUE(player->waitUntilBuffered(10000));
    renderBlocks(4);

    ASSERT_EQ(announced.blocks.size(), blocks.size());
    int checked = 0, wraps = 0, afterSeek = 0;
    for (size_t b = 1; b < blocks.size(); ++b)
    {
        const auto& next = announced.blocks[b - 1];
        // A block announced before a new plan came is silent instead.
        if (next.numStretches == 0 || b == 12)
        {
            EXPECT_EQ(blocks[b].getMagnitude(0, block), 0.0f) << b;
            continue;
        }
        EXPECT_EQ(next.framesPerSecond, rate);
        wraps += next.numStretches - 1;
        for (int s = 0; s < next.numStretches; ++s)
        {
            const auto& stretch = next.stretches[s];
            const int from = (int)std::ceil(stretch.firstFrame);
            const int to =
                s + 1 < next.numStretches ? (int)std::ceil(next.stretches[s + 1].firstFrame) : block;
            for (int f = from; f < to; ++f)
            {
                const auto source = stretch.from * rate + (f - stretch.firstFrame);
                // The few samples the resampler held from before the seek
                // sound first; from the seek's own sample on, all is as said.
                if (b > 12 && source < (double)seek)
                    continue;
                afterSeek += b > 12 ? 1 : 0;
                // At ratio 1 every frame is one sample of the track.
                const auto index = std::llround(source);
                ASSERT_NEAR(source, (double)index, 1e-6) << b << " " << f;
                ASSERT_EQ(blocks[b].getSample(0, f), (float)index / scale) << b << " " << f;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 12 * block);
    EXPECT_GE(wraps, 2);
    EXPECT_GT(afterSeek, block);
}

TEST(KadenzoAudioPlayer, LoopingRestartsAtZeroOtherwiseSilenceBeyondTheEnd)
{
    for (const bool looping : {true, false})
    {
        auto player = rampPlayer(1000, 44100, 44100);
        player->setLooping(looping);
        player->setPlaying(true);
        player->setRatioFromSpeed(1.0);
        const auto out = render(*player, 20);
        // Past the end, a looping track starts over; a plain one falls silent.
        const float late = out.getSample(0, out.getNumSamples() - 1);
        if (looping)
            EXPECT_GT(late, 0.0f);
        else
            EXPECT_EQ(late, 0.0f);
        EXPECT_EQ(looping, player->getPositionSeconds() < 1000.0 / 44100) << looping;
    }
}

TEST(KadenzoAudioPlayer, TakenLockGivesSilenceAndKeepsThePosition)
{
    auto player = rampPlayer(44100, 44100, 44100);
    player->setPlaying(true);
    player->setRatioFromSpeed(1.0);
    render(*player, 5);
    const auto before = player->getPositionSeconds();

    // Another thread holds the player's lock for exactly one block.
    std::atomic<bool> holding{false}, release{false};
    std::thread other(
        [&]
        {
            const juce::ScopedLock sl(player->getLock());
            holding = true;
            while (!release)
                std::this_thread::yield();
        });
    while (!holding)
        std::this_thread::yield();
    const auto skipped = render(*player, 1);
    release = true;
    other.join();

    EXPECT_EQ(skipped.getMagnitude(0, block), 0.0f);
    EXPECT_EQ(player->getPositionSeconds(), before);
    // The next block settles anew (the listeners heard of none while the
    // lock was taken), and the one after goes on from where the track was.
    const auto next = render(*player, 2);
    EXPECT_EQ(next.getMagnitude(0, block), 0.0f);
    ASSERT_EQ(next.getSample(0, block), (float)(4 * block) / scale);
    EXPECT_EQ(next.getSample(0, 2 * block - 1), (float)(5 * block - 1) / scale);
}

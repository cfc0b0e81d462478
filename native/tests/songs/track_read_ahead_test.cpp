// Backing tracks decoded ahead of the audio thread: the order a plan reads a
// track in, seeks and sections while the audio thread renders, and which
// thread decodes.
#include "audio/kadenzo_audio_player.h"
#include "audio/track_read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using namespace kadenzo;
using Plan = TrackReadAhead::Plan;

namespace
{
constexpr int readAheadBlock = 128;
constexpr double rate = 44100.0;

// Sample i of the track is (i + 1) / 2^20 on both channels (exact in a float
// below 2^24 samples, and never 0); the reader counts the reads made on a
// watched thread.
class RampReader : public juce::AudioFormatReader
{
public:
    explicit RampReader(juce::int64 length) : juce::AudioFormatReader(nullptr, "ramp")
    {
        sampleRate = rate;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        lengthInSamples = length;
        numChannels = 2;
    }

    static float valueAt(juce::int64 i) { return (float)(i + 1) / 1048576.0f; }

    bool readSamples(int* const* dest, int numDest, int offset, juce::int64 start, int count) override
    {
        if (std::this_thread::get_id() == watched.load())
            ++readsOnWatchedThread;
        for (int ch = 0; ch < numDest; ++ch)
            if (dest[ch] != nullptr)
                for (int i = 0; i < count; ++i)
                    reinterpret_cast<float*>(dest[ch])[offset + i] =
                        start + i < lengthInSamples ? valueAt(start + i) : 0.0f;
        return true;
    }

    std::atomic<std::thread::id> watched{};
    std::atomic<int> readsOnWatchedThread{0};
};

struct Track
{
    explicit Track(juce::int64 length)
    {
        auto owned = std::make_unique<RampReader>(length);
        reader = owned.get();
        player = std::make_unique<KadenzoAudioPlayer>(std::move(owned), 2, rate);
        player->prepareToPlay(readAheadBlock, rate);
        reader->watched = std::this_thread::get_id();
    }

    // One block as the audio thread renders it; its left channel.
    std::vector<float> renderBlock()
    {
        juce::AudioBuffer<float> out(2, readAheadBlock);
        player->getNextAudioBlock(juce::AudioSourceChannelInfo(out));
        return {out.getReadPointer(0), out.getReadPointer(0) + readAheadBlock};
    }

    // Renders until a block holds `first`, then on until `count` samples from
    // `first` on have sounded; those samples. Silence is left out: the audio
    // thread renders it while the read-ahead has not caught up (this renders
    // far faster than real time), and the track then goes on where it was.
    std::vector<float> renderFrom(float first, size_t count)
    {
        std::vector<float> samples;
        bool found = false;
        for (int attempt = 0; attempt < 20000 && samples.size() < count; ++attempt)
        {
            const auto out = renderBlock();
            auto from = out.begin();
            if (!found)
            {
                from = std::find(out.begin(), out.end(), first);
                found = from != out.end();
            }
            bool silence = false;
            for (auto it = from; it != out.end(); ++it)
            {
                if (*it != 0.0f)
                    samples.push_back(*it);
                silence = silence || *it == 0.0f;
            }
            if (silence || !found)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return samples;
    }

    // The samples hold the track from `start` on, nothing left out or repeated.
    static void expectTrackFrom(const std::vector<float>& samples, juce::int64 start)
    {
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ(samples[i], RampReader::valueAt(start + (juce::int64)i)) << i;
    }

    RampReader* reader = nullptr;
    std::unique_ptr<KadenzoAudioPlayer> player;
};
} // namespace

TEST(TrackReadAhead, PlanOrdersTheTrack)
{
    const juce::int64 length = 1000;
    struct Case
    {
        const char* what;
        Plan plan;
        juce::int64 position, count, expected;
    };
    const std::vector<Case> cases{
        {"plain track runs on past its end", {0, 0, 0, false}, 990, 30, 1020},
        {"looping track wraps at its end", {0, 0, 0, true}, 990, 30, 20},
        {"looping track wraps several laps", {0, 0, 0, true}, 990, 2030, 20},
        {"section wraps to its start", {0, 100, 200, false}, 190, 15, 105},
        {"section before its start plays into it", {0, 100, 200, false}, 50, 160, 110},
        {"section wins over looping", {0, 100, 200, true}, 190, 10, 100},
        {"a position past the section folds back", {0, 100, 200, false}, 450, 0, 50},
        {"an empty section is no section", {0, 200, 200, false}, 190, 30, 220},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrackReadAhead::advance(c.plan, length, c.position, c.count), c.expected) << c.what;
}

TEST(TrackReadAhead, SeekFourMinutesIntoAFiveMinuteTrackDecodesNothingOnTheAudioThread)
{
    Track track((juce::int64)(300 * rate));
    track.player->setPlaying(true);
    track.player->setRatioFromSpeed(1.0);
    ASSERT_TRUE(track.player->waitUntilBuffered(10000));
    const auto start = track.renderFrom(RampReader::valueAt(0), 20 * readAheadBlock);
    ASSERT_GE(start.size(), 20u * readAheadBlock);
    Track::expectTrackFrom(start, 0);

    // The seek is rendered at once: silence until the read-ahead has the new
    // position, then the track from exactly there.
    const auto target = (juce::int64)(240 * rate);
    track.player->setNextReadPosition(target);
    EXPECT_EQ(track.player->getNextReadPosition(), target);
    const auto after = track.renderFrom(RampReader::valueAt(target), 400 * readAheadBlock);
    ASSERT_GE(after.size(), 400u * readAheadBlock);
    Track::expectTrackFrom(after, target);
    EXPECT_EQ(track.reader->readsOnWatchedThread.load(), 0);
}

TEST(TrackReadAhead, ClearingASectionGoesOnFromWhereTheAudioIs)
{
    Track track((juce::int64)(10 * rate));
    track.player->setSection(2.0, 0.5);
    track.player->setPlaying(true);
    track.player->setRatioFromSpeed(1.0);
    ASSERT_TRUE(track.player->waitUntilBuffered(10000));
    const auto start = (juce::int64)(2.0 * rate);
    ASSERT_GE(track.renderFrom(RampReader::valueAt(start), 10 * readAheadBlock).size(), 10u * readAheadBlock);

    const auto before = track.player->getNextReadPosition();
    track.player->clearSection();
    ASSERT_TRUE(track.player->waitUntilBuffered(10000));
    EXPECT_EQ(track.player->getNextReadPosition(), before);
    // The track goes on from `before`, past the old section's end.
    const auto after = track.renderFrom(RampReader::valueAt(before), 200 * readAheadBlock);
    ASSERT_GE(after.size(), 200u * readAheadBlock);
    Track::expectTrackFrom(after, before);
    EXPECT_GT(track.player->getNextReadPosition(), (juce::int64)(2.5 * rate));
}

TEST(TrackReadAhead, NoBlockPlaysANewSectionStartWithAnOldEnd)
{
    // Two sections far apart: a block that mixed one's start with the
    // other's end would play the stretch between them.
    Track track((juce::int64)(10 * rate));
    const auto a = std::make_pair((juce::int64)(1 * rate), (juce::int64)(1.5 * rate));
    const auto b = std::make_pair((juce::int64)(5 * rate), (juce::int64)(5.25 * rate));
    track.player->setSection(1.0, 0.5);
    track.player->setPlaying(true);
    track.player->setRatioFromSpeed(1.0);
    ASSERT_TRUE(track.player->waitUntilBuffered(10000));

    std::atomic<bool> stop{false};
    std::thread messages(
        [&]
        {
            for (int i = 0; !stop; ++i)
            {
                if (i % 2 == 0)
                    track.player->setSection(5.0, 0.25);
                else
                    track.player->setSection(1.0, 0.5);
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
    int outside = 0, sounding = 0;
    for (int n = 0; n < 3000; ++n)
    {
        // About real time on average, so the read-ahead keeps up.
        if (n % 8 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (const auto v : track.renderBlock())
        {
            if (v == 0.0f)
                continue;
            ++sounding;
            const auto index = (juce::int64)std::llround((double)v * 1048576.0) - 1;
            const bool inA = index >= a.first && index < a.second;
            const bool inB = index >= b.first && index < b.second;
            outside += inA || inB ? 0 : 1;
        }
    }
    stop = true;
    messages.join();
    EXPECT_GT(sounding, 0);
    EXPECT_EQ(outside, 0);
}

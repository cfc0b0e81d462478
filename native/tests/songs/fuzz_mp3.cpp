// Backing tracks from outside under arbitrary bytes: the MP3 reader the song
// player uses, read through, sought into and read again. The libFuzzer
// entry point takes one file; the test below runs it over seeded mutated,
// truncated and random files (no crash, no hang, bounded memory under the
// sanitizers).
#include "audio/mp3_track_reader.h"
#include "audio/track_read_ahead.h"
#include "songs/song_fixtures.h"

#include <gtest/gtest.h>

#include <random>

using namespace kadenzo;
using namespace kadenzo::test;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // As the song player opens a track: the reader over the library's copy,
    // from the encoder delay that its tag gives on.
    const auto bytes = copyBytes(data, (long long)size);
    std::unique_ptr<juce::AudioFormatReader> reader = Mp3TrackReader::open(bytes->data(), bytes->size());
    if (reader == nullptr)
        return 0;
    // At most ten seconds are read, whatever length the file claims.
    const int block = 4096;
    const auto limit = std::min<juce::int64>(reader->lengthInSamples, 441000);
    juce::AudioBuffer<float> buffer((int)std::max(1u, std::min(reader->numChannels, 2u)), block);
    for (juce::int64 position = 0; position < limit; position += block)
        reader->read(&buffer, 0, block, position, true, buffer.getNumChannels() > 1);
    // A seek back into the middle and one past the end.
    reader->read(&buffer, 0, block, limit / 2, true, buffer.getNumChannels() > 1);
    reader->read(&buffer, 0, block, reader->lengthInSamples + block, true, buffer.getNumChannels() > 1);

    // As a loaded track plays: its frames indexed, then read ahead from the
    // start, from the middle and from past the end, and copied out.
    std::unique_ptr<juce::AudioFormatReader> track = Mp3TrackReader::open(bytes->data(), bytes->size());
    if (track == nullptr)
        return 0;
    kadenzo::TrackReadAhead::buildFrameIndex(*track);
    const auto length = track->lengthInSamples;
    kadenzo::TrackReadAhead readAhead(std::move(track), 2, 1 << 14);
    juce::AudioBuffer<float> out(2, 512);
    for (const auto position : {juce::int64(0), length / 2, length + 4096})
    {
        kadenzo::TrackReadAhead::Plan plan;
        plan.position = position;
        plan.looping = position == 0;
        readAhead.setPlan(plan, false);
        readAhead.waitUntilFilled(10000);
        for (int i = 0; i < 8; ++i)
            readAhead.read(out, 0, out.getNumSamples(), readAhead.peek().generation);
    }
    return 0;
}

namespace
{
TEST(Mp3Fuzz, SurvivesMutatedTruncatedAndRandomFiles)
{
    const auto seed = mp3Bytes(0.3);
    ASSERT_GT(seed->size(), 1000u) << "lame is needed to make the seed";
    std::mt19937 random(31415);
    for (int round = 0; round < 400; ++round)
    {
        std::vector<uint8_t> file = *seed;
        switch (round % 4)
        {
        case 0: // flipped bytes, headers among them
            for (int i = 0, n = 1 + (int)(random() % 32); i < n; ++i)
                file[random() % file.size()] = (uint8_t)random();
            break;
        case 1: // cut short
            file.resize(random() % file.size());
            break;
        case 2: // frames spliced out of order
        {
            const size_t from = random() % file.size(), to = random() % file.size();
            const size_t length = std::min<size_t>(random() % 2000, file.size() - std::max(from, to));
            std::copy_n(file.begin() + (long)from, length, file.begin() + (long)to);
            break;
        }
        default: // noise
            file.resize(random() % 8192);
            for (auto& b : file)
                b = (uint8_t)random();
            break;
        }
        LLVMFuzzerTestOneInput(file.data(), file.size());
    }
}
} // namespace

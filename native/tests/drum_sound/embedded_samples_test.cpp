// The embedded sample set: every recording the kits name is there, as a
// complete FLAC stream found by the hash of its resource name.
#include "audio/embedded_samples.h"
#include "samples/sample_catalogue.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>

using namespace kadenzo;

namespace
{
struct StreamInfo
{
    unsigned sampleRate, channels, bitsPerSample;
    unsigned long long totalSamples;
};

// STREAMINFO must be the first metadata block of a FLAC stream.
bool readStreamInfo(const unsigned char* data, int size, StreamInfo& info)
{
    // 42 bytes are the 4-byte marker, a 4-byte block header and the 34 bytes of STREAMINFO. The
    // header's top bit only flags the last metadata block, so it is masked off; the remaining type
    // must be 0.
    if (size < 42 || std::memcmp(data, "fLaC", 4) != 0 || (data[4] & 0x7F) != 0)
        return false;
    const unsigned char* s = data + 8;
    // Bytes 10 to 17 of the block form one big-endian 64-bit word: 20 bits of sample rate, 3 of
    // channels less one, 5 of bits per sample less one, and 36 of total samples. For 16-bit stereo
    // the two middle fields hold 1 and 15, hence the + 1 on each.
    unsigned long long bits = 0;
    for (int i = 10; i < 18; ++i)
        bits = (bits << 8) | s[i];
    info.sampleRate = static_cast<unsigned>(bits >> 44);
    info.channels = static_cast<unsigned>((bits >> 41) & 7) + 1;
    info.bitsPerSample = static_cast<unsigned>((bits >> 36) & 31) + 1;
    info.totalSamples = bits & ((1ull << 36) - 1);
    return true;
}
} // namespace

TEST(EmbeddedSamples, TableHoldsFourHundredFortySixDistinctHashes)
{
    ASSERT_EQ(embeddedSampleTable.count, 446u);
    // A set drops duplicates, so a size equal to the table's count proves that no two entries
    // share a hash.
    std::set<std::uint32_t> hashes;
    for (std::size_t i = 0; i < embeddedSampleTable.count; ++i)
        hashes.insert(embeddedSampleTable.entries[i].hash);
    EXPECT_EQ(hashes.size(), 446u);
}

TEST(EmbeddedSamples, MetronomeNamesHashAsTheTableExpects)
{
    // The hash multiplies by 31 and adds the next byte, wrapping at 32 bits. For the two-byte name
    // below, 0xC3 is -61 and 0xA9 is -87, which gives -1891 - 87 = -1978, stored as 4294965318.
    EXPECT_EQ(resourceNameHash("metronome_flac"), 0xF3248FD5u);
    EXPECT_EQ(resourceNameHash("metronome_high_flac"), 0x1012BB98u);
    // Bytes above 0x7F count as negative values.
    EXPECT_EQ(resourceNameHash("\xC3\xA9"), static_cast<std::uint32_t>(-61 * 31 + -87));

    for (const char* name : {"metronome_flac", "metronome_high_flac"})
    {
        // Starts negative, so a positive size can only come from the lookup.
        int size = -1;
        EXPECT_NE(findEmbeddedSample(name, size), nullptr) << name;
        EXPECT_GT(size, 0);
    }
}

TEST(EmbeddedSamples, EveryCatalogueRecordingIsACompleteStereoFlacStream)
{
    const auto& catalogue = sampleCatalogue();
    ASSERT_EQ(catalogue.size(), 446u);
    int standard = 0, jazz = 0;
    for (const auto& sample : catalogue)
    {
        // Each comparison adds 1 or 0.
        standard += sample.library == SampleLibrary::standard;
        jazz += sample.library == SampleLibrary::jazz;

        int size = 0;
        const auto* data =
            static_cast<const unsigned char*>(findEmbeddedSample(sample.resourceName.c_str(), size));
        // Fatal, because readStreamInfo would read through the pointer.
        ASSERT_NE(data, nullptr) << sample.resourceName;
        StreamInfo info{};
        ASSERT_TRUE(readStreamInfo(data, size, info)) << sample.resourceName;
        EXPECT_EQ(info.sampleRate, 44100u);
        EXPECT_EQ(info.channels, 2u);
        EXPECT_EQ(info.bitsPerSample, 16u);
        // The bounds are a tenth of a second, 4410 frames, and six seconds plus one frame, 264601.
        EXPECT_GE(info.totalSamples, 44100ull / 10) << sample.resourceName;
        EXPECT_LE(info.totalSamples, 44100ull * 6 + 1) << sample.resourceName;
    }
    // 244 and 200 make 444, so two of the 446 entries belong to neither library.
    EXPECT_EQ(standard, 244);
    EXPECT_EQ(jazz, 200);
}

// A hit sounds from the start of its recording: the first sample within
// 60 dB of the recording's peak is at most two samples in, in every stream.
TEST(EmbeddedSamples, EveryRecordingSoundsFromItsFirstSamples)
{
    juce::FlacAudioFormat flac;
    const auto& catalogue = sampleCatalogue();
    ASSERT_EQ(catalogue.size(), 446u);
    for (const auto& sample : catalogue)
    {
        int size = 0;
        const auto* data = findEmbeddedSample(sample.resourceName.c_str(), size);
        ASSERT_NE(data, nullptr) << sample.resourceName;
        // The stream reads the embedded bytes in place, without a copy. The reader takes over the
        // stream, and the final true has it deleted if no reader can be made.
        std::unique_ptr<juce::AudioFormatReader> reader(
            flac.createReaderFor(new juce::MemoryInputStream(data, (size_t)size, false), true));
        ASSERT_NE(reader, nullptr) << sample.resourceName;
        juce::AudioBuffer<float> audio(2, (int)reader->lengthInSamples);
        reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
        const float peak = std::max(audio.getMagnitude(0, 0, audio.getNumSamples()),
                                    audio.getMagnitude(1, 0, audio.getNumSamples()));
        // 0.001 of the peak is 60 dB down. The floor lies below one 16-bit step, so in a quiet
        // recording any nonzero sample counts as audible while digital silence does not.
        const float audible = std::max(peak * 0.001f, 0.75f / 32767.0f);
        // Stays -1 for a silent recording, which the lower bound below turns into a failure.
        int first = -1;
        for (int i = 0; i < audio.getNumSamples() && first < 0; ++i)
            if (std::abs(audio.getSample(0, i)) > audible || std::abs(audio.getSample(1, i)) > audible)
                first = i;
        EXPECT_GE(first, 0) << sample.resourceName;
        EXPECT_LE(first, 2) << sample.resourceName;
    }
}

TEST(EmbeddedSamples, ResourceNamesFollowTheStoredPaths)
{
    struct Case
    {
        const char* path;
        const char* name;
    };
    // Slashes, spaces and dots become underscores, while brackets and hyphens vanish, as in
    // 10-Tom03 to 10Tom03. Two folders are also renamed: HiHat_Pedal becomes Pedal_HH and
    // Ride_Bell becomes Ride_Bel.
    const Case cases[] = {
        {"SampleLibraries/Standard/Kick/Kick_15_[hard].flac",
         "SampleLibraries_Standard_Kick_Kick_15_hard_flac"},
        {"SampleLibraries/Standard/HiHat_Pedal/Hihat_Foot_01_[hard].flac",
         "SampleLibraries_Standard_Pedal_HH_Hihat_Foot_01_hard_flac"},
        {"Jazz/HiHat_Pedal/Pedal_HH 5_[soft].flac", "Jazz_Pedal_HH_Pedal_HH_5_soft_flac"},
        {"Jazz/Ride_Bell/Ride_Bel 7_[soft].flac", "Jazz_Ride_Bel_Ride_Bel_7_soft_flac"},
        {"SampleLibraries/Standard/Hi_Floor_Tom/Hi_Floor_Tom 10-Tom03_10_[med].flac",
         "SampleLibraries_Standard_Hi_Floor_Tom_Hi_Floor_Tom_10Tom03_10_med_flac"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(resourceNameFromPath(c.path), c.name);
        // The lookup uses the expected literal, so it tests the table separately from the path
        // conversion.
        int size = 0;
        EXPECT_NE(findEmbeddedSample(c.name, size), nullptr) << c.name;
        EXPECT_GT(size, 0) << c.name;
    }
}

TEST(EmbeddedSamples, UnknownEmptyAndNullNamesFindNothing)
{
    // The cast gives all the list's elements one type, which the loop needs to deduce it.
    // "metronome" is only the beginning of a stored name, so a prefix must not match.
    for (const char* name :
         {static_cast<const char*>(nullptr), "", "metronome", "Jazz_Kick_Kick_17_hard_flac"})
    {
        // Starts nonzero to show that a failed lookup sets the size to 0 itself.
        int size = 123;
        EXPECT_EQ(findEmbeddedSample(name, size), nullptr);
        EXPECT_EQ(size, 0);
    }
}

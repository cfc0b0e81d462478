// What a loaded kit holds: one copy of its audio, at the output's rate (the
// recordings themselves at 44,100 Hz), released when the next kit comes;
// and a sound that let its recording go plays the same after rate changes.
#include "audio/embedded_samples.h"
#include "audio/kadenzo_synth.h"
#include "audio/sample_cache.h"
#include "audio/sample_loader.h"
#include "standard_kit.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace kadenzo;

namespace
{
// Counts completed loads: progress is reported repeatedly, but only the value 1.0 adds one. The
// counter is atomic because the test thread polls it while the loader works.
class ProgressListener : public SampleLoader::Listener
{
public:
    void soundLoaded(KadenzoSamplerSound::Ptr) override {}
    void drumKitLoaded(double progress) override
    {
        if (progress == 1.0)
            ++loads;
    }
    void loaderMessage(const juce::String&) override {}

    std::atomic<int> loads{0};
};

// Bytes of audio that the recordings a list names (and the two clicks)
// take, 16 bits a sample, with their 4 spare frames: at their own rate, and
// as copies for `rate`.
struct ExpectedBytes
{
    std::size_t recordings = 0, copies = 0;
};
ExpectedBytes expectedBytes(const juce::String& list, double rate)
{
    // The clicks are added by hand because the list names only the kit's own recordings.
    juce::StringArray names{"metronome_flac", "metronome_high_flac"};
    const auto parsed = juce::JSON::parse(list);
    // Needs a list that parses as a JSON array; getArray() gives null for anything else.
    for (const auto& entry : *parsed.getArray())
        names.add(entry["sound_file"].toString());
    ExpectedBytes bytes;
    for (const auto& name : names)
    {
        int size = 0;
        const void* data = findEmbeddedSample(name.toRawUTF8(), size);
        const auto key = SampleCache::keyOf(data, size);
        // A name without a usable key adds nothing to either sum.
        if (key == std::nullopt)
            continue;
        const int frames = key->keptFrames() + 4;
        // For a stereo recording with 44100 kept frames, this is 2 * 44104 * 2 = 176416 bytes. At
        // 48 kHz the copy needs 48004.35 frames, rounded up to 48005, so 192020 bytes.
        bytes.recordings += std::size_t(key->channels) * std::size_t(frames) * 2;
        bytes.copies += std::size_t(key->channels) *
                        std::size_t(std::ceil(frames * rate / KadenzoSamplerSound::recordingRate)) * 2;
    }
    return bytes;
}
} // namespace

TEST(KitMemory, TheStandardKitHoldsOneCopyOfItsAudioAtTheOutputsRateAndLetsThePreviousKitGo)
{
    const auto list = juce::String(test::instrumentList(SampleLibrary::standard));
    const auto cacheFolder = juce::File::createTempFile("kit-memory-cache");
    struct Case
    {
        double rate;
        bool heldAsRecordings;
    };
    // At 44.1 kHz the recordings can be played as they are, so no copies should exist. At 48 kHz
    // only the converted copies should remain.
    for (const auto& c : {Case{44100.0, true}, Case{48000.0, false}})
    {
        // The counters are shared by all sounds in the process, so the test compares differences
        // from this starting point.
        const auto before = KadenzoSamplerSound::getAudioMemoryInUse();
        {
            KadenzoSynth synth;
            synth.setPlaybackRate(c.rate);
            // With a cache, as the app loads: the first load decodes and
            // stores, the second reads back.
            SampleLoader loader(0, cacheFolder);
            ProgressListener progress;
            loader.addListener(&synth);
            loader.addListener(&progress);
            const auto expected = expectedBytes(list, c.rate);
            // A kit left in memory by the first load would show in the second round as more than
            // the expected bytes.
            for (int load = 1; load <= 2; ++load)
            {
                synth.removeAllSounds();
                loader.addRequest(list);
                // Waits for the loader thread to end as well as for the final progress, so the
                // counters are read once loading has stopped.
                ASSERT_TRUE(test::waitUntil([&]
                                            { return progress.loads == load && !loader.isThreadRunning(); },
                                            std::chrono::seconds(100)));
                // The 244 recordings of the list and the two clicks.
                ASSERT_EQ(synth.getNumSounds(), 246);
                const auto held = KadenzoSamplerSound::getAudioMemoryInUse();
                const auto recordings = held.recordings - before.recordings;
                const auto copies = held.playbackCopies - before.playbackCopies;
                if (c.heldAsRecordings)
                {
                    EXPECT_EQ(recordings, expected.recordings) << c.rate << ", load " << load;
                    EXPECT_EQ(copies, 0u) << c.rate << ", load " << load;
                }
                else
                {
                    EXPECT_EQ(recordings, 0u) << c.rate << ", load " << load;
                    EXPECT_EQ(copies, expected.copies) << c.rate << ", load " << load;
                }
                // 69 MB at 44.1 kHz, 75 MB at 48 kHz.
                EXPECT_LE(recordings + copies, std::size_t(80) << 20) << c.rate << ", load " << load;
            }
        }
        const auto after = KadenzoSamplerSound::getAudioMemoryInUse();
        EXPECT_EQ(after.recordings, before.recordings) << c.rate;
        EXPECT_EQ(after.playbackCopies, before.playbackCopies) << c.rate;
    }
    cacheFolder.deleteRecursively();
}

TEST(KitMemory, ASoundThatLetItsRecordingGoPlaysTheSameAfterRateChanges)
{
    const char* const name = "SampleLibraries_Standard_Snare_Snare_08_soft_flac";
    int size = 0;
    const void* data = findEmbeddedSample(name, size);
    ASSERT_NE(data, nullptr);
    // Points at the encoded bytes. Given to the sound below, it lets the recording be decoded
    // again after its samples are released.
    const KadenzoSamplerSound::Source source{data, size};
    // A separate decode, kept as the reference for the comparison at the end.
    const auto decoded = KadenzoSamplerSound::decode(source);
    ASSERT_NE(decoded.memory, nullptr);

    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatReader> reader(
        flac.createReaderFor(new juce::MemoryInputStream(data, static_cast<size_t>(size), false), true));
    ASSERT_NE(reader, nullptr);

    KadenzoSynth synth;
    synth.initialise();
    const KadenzoSamplerSound::Ptr sound = new KadenzoSamplerSound("snare", *reader, 38, 1, 127, source);
    synth.soundLoaded(sound);

    // One hit, rendered whole.
    const auto hit = [&]
    {
        // The last sample index is asked for at each hit, because the length in samples changes
        // with the playback rate. 64 more samples are rendered after it.
        const int length = sound->getLastSampleIndex() + 1 + 64;
        juce::AudioBuffer<float> out(2, length);
        synth.noteOn(-10, 38, 1.0f);
        synth.renderBlock(out);
        return out;
    };
    const auto same = [](const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumSamples() != b.getNumSamples())
            return false;
        for (int ch = 0; ch < 2; ++ch)
            if (std::memcmp(a.getReadPointer(ch), b.getReadPointer(ch),
                            sizeof(float) * size_t(a.getNumSamples())) != 0)
                return false;
        return true;
    };
    const auto setRate = [&](double rate)
    {
        synth.setPlaybackRate(rate);
        // Changing the rate is not enough by itself: the sounds may still be converting, and a hit
        // rendered then could not be compared.
        return synth.waitUntilSoundsMatchRate(10000);
    };

    // Rendered before any rate change, as the reference for the final hit.
    const auto atRecordingRate = hit();
    EXPECT_TRUE(sound->holdsRecording());
    ASSERT_TRUE(setRate(48000.0));
    EXPECT_FALSE(sound->holdsRecording());
    const auto at48k = hit();
    // Rules out silence, since two silent renders would pass as the same.
    EXPECT_GT(at48k.getMagnitude(0, at48k.getNumSamples()), 0.01f);

    // Each change decodes the recording again for its copy.
    for (const double rate : {96000.0, 48000.0})
        ASSERT_TRUE(setRate(rate)) << rate;
    // The detour through 96 kHz forces a new copy for 48 kHz, and the recording needed for it must
    // have been released again.
    EXPECT_FALSE(sound->holdsRecording());
    EXPECT_TRUE(same(hit(), at48k));

    // Back at the recording's rate: the recording itself, as decoded.
    ASSERT_TRUE(setRate(44100.0));
    // Fatal, because the recording's samples are read next.
    ASSERT_TRUE(sound->holdsRecording());
    const auto recording = sound->getRecording();
    ASSERT_EQ(recording.numFrames, decoded.numFrames);
    // The comparison covers the 4 spare frames after the last real one.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(std::memcmp(recording.channels[size_t(ch)], decoded.channels[size_t(ch)],
                              sizeof(KadenzoSamplerSound::Sample) * size_t(decoded.numFrames + 4)),
                  0)
            << ch;
    // Equal pointers show that playback uses the recording itself and not an identical copy.
    EXPECT_EQ(sound->getPlayback().channels[0], recording.channels[0]);
    EXPECT_TRUE(same(hit(), atRecordingRate));
}

// One sampler voice on a plain JUCE synthesiser: length, choke fade, channel
// layouts and gain; the audio each sound holds, in 16 bits: a recording
// plays exactly as decoded, its copy for another rate within a step of 16
// bits of the float one.
#include "audio/embedded_samples.h"
#include "audio/kadenzo_synthesiser_voice.h"
#include "test_sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

using namespace kadenzo;
using namespace kadenzo::test;

namespace
{
// A kit recording: 16-bit stereo FLAC at 44,100 Hz.
const char* const kitSnare = "SampleLibraries_Standard_Snare_Snare_01_xsoft_flac";
const char* const kitKick = "SampleLibraries_Standard_Kick_Kick_15_hard_flac";

// Gives null when no recording has this name, so callers check before they read. The reader
// streams straight from the embedded bytes.
std::unique_ptr<juce::AudioFormatReader> readerOf(const char* name)
{
    static juce::FlacAudioFormat flac;
    int size = 0;
    const void* data = findEmbeddedSample(name, size);
    if (data == nullptr)
        return nullptr;
    // The false makes the stream use the embedded bytes in place instead of copying them. The true
    // lets the format delete the stream if it cannot open it; otherwise the reader owns it.
    return std::unique_ptr<juce::AudioFormatReader>(
        flac.createReaderFor(new juce::MemoryInputStream(data, static_cast<size_t>(size), false), true));
}

// The recording as decoding gives it in floats, with the 4 silent samples
// that a sound keeps after it.
juce::AudioBuffer<float> decodedFloats(const char* name)
{
    auto reader = readerOf(name);
    // A missing recording leaves a length of 0 and so a buffer of 4 silent samples, not a failure.
    // The tests that call this therefore also open a reader themselves and assert that it is not
    // null.
    const auto length = reader != nullptr ? static_cast<int>(reader->lengthInSamples) : 0;
    juce::AudioBuffer<float> audio(2, length + 4);
    audio.clear();
    // Writes just the first `length` samples of both channels; the last 4 keep the zeros from
    // clear().
    if (reader != nullptr)
        reader->read(&audio, 0, length, 0, true, true);
    return audio;
}

// Drives one voice through a real synthesiser, so notes start and blocks render by the usual JUCE
// path. With a single voice, a new note has to reuse it even if the last one is still sounding.
class VoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        voice = new KadenzoSynthesiserVoice();
        synth.addVoice(voice);
        synth.setCurrentPlaybackSampleRate(44100.0);
    }

    // Starts a sound at its own note. The old sounds are cleared first, so that a sound from an
    // earlier call on the same note cannot be triggered too.
    void play(const KadenzoSamplerSound::Ptr& sound, float velocity = 1.0f)
    {
        synth.clearSounds();
        synth.addSound(sound.get());
        voice->setVelocity(velocity);
        synth.noteOn(1, sound->getNote(), velocity);
        ASSERT_TRUE(voice->isVoiceActive());
    }

    // Renders block by block until the voice ends; returns the samples it
    // sounded for (counting the one on which it ended).
    int renderUntilIdle(int blockSize, int channels = 2, std::vector<float>* left = nullptr)
    {
        juce::AudioBuffer<float> block(channels, blockSize);
        juce::MidiBuffer none;
        // The limit is 30 seconds' worth of samples at 44,100 Hz, so a voice that never ends fails
        // the test instead of hanging it.
        for (int rendered = 0; rendered < 44100 * 30; rendered += blockSize)
        {
            // JUCE voices add to what the buffer holds, so without this each block would carry the
            // one before it.
            block.clear();
            synth.renderNextBlock(block, none, 0, blockSize);
            if (left != nullptr)
                left->insert(left->end(), block.getReadPointer(0), block.getReadPointer(0) + blockSize);
            if (!voice->isVoiceActive())
            {
                // The voice may end anywhere in this block, so the end is found by walking back
                // over the zeros in the left channel. Silence at the end of a sound is therefore
                // not counted: with 1000 real samples and blocks of 64, the last block starts at
                // 960, its last non-zero sample is 39, and the result is 960 + 39 + 1 = 1000.
                int last = blockSize - 1;
                while (last >= 0 && block.getSample(0, last) == 0.0f)
                    --last;
                return rendered + last + 1;
            }
        }
        // Still active at the limit; no real length can be mistaken for -1.
        return -1;
    }

    juce::Synthesiser synth;
    // Owned by the synthesiser, which deletes it; the plain pointer is for asking the voice about
    // its state.
    KadenzoSynthesiserVoice* voice = nullptr;
};
} // namespace

TEST_F(VoiceTest, UnchokedSamplePlaysItsWholeBufferOnceThenFreesTheVoice)
{
    // The ramp runs from 1/1024 to 1000/1024. Each value is a multiple of 1/32768, so 16 bits hold
    // it exactly and it can be compared with ==, and none is zero, which renderUntilIdle would
    // take for silence at the end.
    const int length = 1000;
    auto sound = makeSound("ramp", 38, 1, 127, 2, length,
                           [](int, int i) { return static_cast<float>(i + 1) / 1024.0f; });
    const int bufferSize = sound->getLastSampleIndex() + 1;
    EXPECT_EQ(bufferSize, length + 4);

    play(sound);
    std::vector<float> left;
    const int sounded = renderUntilIdle(64, 2, &left);
    // The 4 spare samples are silent: the voice holds for the whole buffer.
    EXPECT_EQ(sounded, length);
    EXPECT_FALSE(voice->isVoiceActive());
    EXPECT_EQ(voice->getNote(), 38);
    for (int i = 0; i < length; ++i)
        ASSERT_EQ(left[static_cast<size_t>(i)], static_cast<float>(i + 1) / 1024.0f) << i;
    // The last block is rendered whole, so `left` holds 1024 samples; the 24 after the ramp must
    // be silent.
    for (std::size_t i = static_cast<size_t>(length); i < left.size(); ++i)
        ASSERT_EQ(left[i], 0.0f);
}

TEST_F(VoiceTest, VoiceEndsAfterExactlyItsBufferLength)
{
    // A constant sound is non-zero on every real sample; count blocks of 1.
    auto sound = makeConstantSound("flat", 36, 300);
    play(sound);
    juce::AudioBuffer<float> one(2, 1);
    juce::MidiBuffer none;
    int calls = 0;
    // Blocks of one sample make the number of calls the exact length: 300 real samples and 4 spare
    // ones give 304. The buffer is not cleared, since its content is not looked at.
    while (voice->isVoiceActive() && calls < 1000)
    {
        synth.renderNextBlock(one, none, 0, 1);
        ++calls;
    }
    EXPECT_EQ(calls, sound->getLastSampleIndex() + 1);
}

TEST_F(VoiceTest, ChokedVoiceFadesOutWithinAQuarterSecondAtAnyRate)
{
    struct Case
    {
        double rate;
        // At 44,100 Hz the level is multiplied by 0.9995 a sample and is down to about 0.005 after
        // 10594 of them, some 0.24 s. The other rates keep the time, not the count: 10594 * 48000
        // / 44100 is 11530.9, so 11531.
        int samplesToEnd;
    };
    for (const Case c : {Case{44100.0, 10594}, Case{48000.0, 11531}, Case{96000.0, 23062}})
    {
        synth.setCurrentPlaybackSampleRate(c.rate);
        // Two seconds of sound, far longer than the fade, so that the voice ends by fading and not
        // by running out of samples.
        auto sound = makeConstantSound("long", 46, 44100 * 2, 1.0f);
        if (c.rate != 44100.0)
        {
            // At a rate other than the recording's own, the sound needs a copy made for that rate.
            // It is put in place before the note starts.
            auto data = sound->makePlaybackData(c.rate);
            sound->swapPlaybackData(data, c.rate);
        }
        play(sound);
        voice->startTailFade();
        juce::AudioBuffer<float> one(2, 1);
        juce::MidiBuffer none;
        int sounded = 0;
        while (voice->isVoiceActive() && sounded < 100000)
        {
            one.clear();
            synth.renderNextBlock(one, none, 0, 1);
            ++sounded;
        }
        EXPECT_EQ(sounded, c.samplesToEnd) << c.rate;
        // Compares times in seconds; the tolerance of 0.1 ms is a little over 4 samples at 44,100
        // Hz.
        EXPECT_NEAR(sounded / c.rate, 10594 / 44100.0, 1.0e-4) << c.rate;
    }
    EXPECT_EQ(KadenzoSynthesiserVoice::fadeFactorForRate(44100.0), 0.9995);
}

TEST_F(VoiceTest, ChannelLayoutsAndVelocity)
{
    struct Case
    {
        const char* what;
        int soundChannels;
        int outputChannels;
        float velocity;
        float expectLeft;
        // Read only when the output has a second channel. The mono row expects (0.25 + 0.75) / 2 =
        // 0.5 in the one channel there is.
        float expectRight;
    };
    // Left source 0.25, right source 0.75 (a mono source is 0.25 on both).
    const Case cases[] = {
        {"mono sound, stereo output: both at full level", 1, 2, 1.0f, 0.25f, 0.25f},
        {"stereo sound, stereo output", 2, 2, 1.0f, 0.25f, 0.75f},
        {"stereo sound, mono output: summed at half level", 2, 1, 1.0f, 0.5f, 0.0f},
        {"velocity 0.5 halves both channels", 2, 2, 0.5f, 0.125f, 0.375f},
    };
    for (const auto& c : cases)
    {
        auto sound = makeSound("layout", 40, 1, 127, c.soundChannels, 100,
                               [](int ch, int) { return ch == 0 ? 0.25f : 0.75f; });
        play(sound, c.velocity);
        juce::AudioBuffer<float> out(c.outputChannels, 16);
        out.clear();
        // Renders 16 of the 100 samples, so the voice is still sounding when the next case starts
        // its note over it.
        synth.renderNextBlock(out, juce::MidiBuffer(), 0, 16);
        // The sound is constant, so one sample from inside the block stands for the level of the
        // channel.
        EXPECT_FLOAT_EQ(out.getSample(0, 5), c.expectLeft) << c.what;
        if (c.outputChannels > 1)
        {
            EXPECT_FLOAT_EQ(out.getSample(1, 5), c.expectRight) << c.what;
        }
    }
}

TEST(SamplerSound, EachSoundKeepsItsOwnAudioWhateverItsSizeAndWhatCameBefore)
{
    // Sounds share memory blocks of 4 MiB: small ones, two that do not fit
    // one block together, one cut at 20 s (its 4 spare samples read on),
    // one larger than a block.
    struct Case
    {
        const char* what;
        int channels, length;
        double rate;
        // Frames expected in the recording, without the 4 spare ones. 170000 frames at 8000 Hz
        // last 21.25 s, so 20 * 8000 = 160000 stay.
        int kept;
    };
    const Case cases[] = {
        {"small", 2, 441, 44100.0, 441},
        {"mono", 1, 1000, 44100.0, 1000},
        {"over half a block", 2, 280000, 44100.0, 280000},
        {"over half a block again", 2, 280000, 44100.0, 280000},
        {"cut at 20 s", 1, 170000, 8000.0, 160000},
        {"larger than a block", 1, 1100000, 192000.0, 1100000},
        {"small after", 2, 100, 44100.0, 100},
    };
    // Sound k lies in its own band from (k + 1) / 8 up to 96 steps of 1/32768 above it, so audio
    // from another sound cannot pass for it. The shift of 7 tells the channels apart: sound 1,
    // channel 1, frame 0 is 8192 + 7 = 8199 steps. All values are whole steps below 1, hence exact
    // in 16 bits.
    const auto valueAt = [](size_t sound, int channel, int i)
    { return static_cast<float>(sound + 1) / 8.0f + static_cast<float>((i + channel * 7) % 97) / 32768.0f; };

    // Keeps every sound alive until the checks, so none gives up its memory to a later one.
    std::vector<KadenzoSamplerSound::Ptr> sounds;
    for (size_t k = 0; k < std::size(cases); ++k)
    {
        juce::AudioBuffer<float> buffer(cases[k].channels, cases[k].length);
        for (int c = 0; c < cases[k].channels; ++c)
        {
            auto* samples = buffer.getWritePointer(c);
            for (int i = 0; i < cases[k].length; ++i)
                samples[i] = valueAt(k, c, i);
        }
        // The reader is gone at the end of each turn, so a sound that passes the checks below does
        // not depend on it.
        BufferReader reader(buffer, cases[k].rate);
        sounds.push_back(new KadenzoSamplerSound(cases[k].what, reader, 38, 1, 127));
    }

    // Checked once all are made, so that a sound written over another shows.
    for (size_t k = 0; k < std::size(cases); ++k)
    {
        const auto data = sounds[k]->getRecording();
        ASSERT_NE(data.memory, nullptr) << cases[k].what;
        ASSERT_EQ(data.numChannels, cases[k].channels) << cases[k].what;
        ASSERT_EQ(data.numFrames, cases[k].kept) << cases[k].what;
        // Counts the wrong samples, so that a fault gives one message for a sound and not up to a
        // million.
        int wrong = 0;
        for (int c = 0; c < cases[k].channels; ++c)
        {
            const auto* samples = data.channels[size_t(c)];
            // Goes on into the 4 spare samples. They are zero where the source has ended, but in
            // the cut sound they are frames 160000 to 160003 of the source.
            for (int i = 0; i < cases[k].kept + 4; ++i)
                wrong += KadenzoSamplerSound::toFloat(samples[i]) !=
                                 (i < cases[k].length ? valueAt(k, c, i) : 0.0f)
                             ? 1
                             : 0;
        }
        EXPECT_EQ(wrong, 0) << cases[k].what;
        EXPECT_EQ(sounds[k]->getLastSampleIndex(), cases[k].kept + 3) << cases[k].what;
    }
}

TEST_F(VoiceTest, ARecordingAtItsOwnRatePlaysTheVeryFloatsThatDecodingGives)
{
    const auto decoded = decodedFloats(kitSnare);
    auto reader = readerOf(kitSnare);
    ASSERT_NE(reader, nullptr);
    const KadenzoSamplerSound::Ptr sound = new KadenzoSamplerSound("snare", *reader, 38, 1, 127);
    const int length = decoded.getNumSamples();
    ASSERT_EQ(sound->getLastSampleIndex() + 1, length);

    for (const float velocity : {1.0f, 0.6f})
    {
        play(sound, velocity);
        // Longer than the sound by 64 samples, so that the check also covers silence after the
        // voice has ended.
        juce::AudioBuffer<float> out(2, length + 64);
        out.clear();
        for (int start = 0; start < out.getNumSamples(); start += 64)
            synth.renderNextBlock(out, juce::MidiBuffer(), start, 64);
        EXPECT_FALSE(voice->isVoiceActive());
        for (int ch = 0; ch < 2; ++ch)
        {
            int differing = 0;
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                // Compared bit for bit: the voice's gain has to come out as this one float
                // product. At velocity 0.6, a different order of multiplications could round
                // differently and fail.
                const float expected = i < length ? decoded.getSample(ch, i) * velocity : 0.0f;
                differing += out.getSample(ch, i) != expected ? 1 : 0;
            }
            EXPECT_EQ(differing, 0) << "channel " << ch << ", velocity " << velocity;
        }
    }
}

TEST(SamplerSound, ACopyForAnotherRateIsWithinAStepOfSixteenBitsOfTheFloatCopy)
{
    // A soft recording and a loud one.
    for (const char* name : {kitSnare, kitKick})
    {
        // The float copy: four-point Lagrange interpolation of the decoded
        // floats, silence outside them, clipped to what 16 bits hold.
        const auto decoded = decodedFloats(name);
        auto reader = readerOf(name);
        ASSERT_NE(reader, nullptr) << name;
        const KadenzoSamplerSound::Ptr sound = new KadenzoSamplerSound("hit", *reader, 38, 1, 127);
        const int inCount = decoded.getNumSamples();
        // Takes a position counted in samples of the recording and weighs the two samples on each
        // side of it. At t = 0 the weights are 0, 1, 0, 0, so the sample itself comes back; at t =
        // 0.5 they are -1/16, 9/16, 9/16, -1/16.
        const auto floatCopyAt = [&](int channel, double position)
        {
            const auto i = static_cast<int>(position);
            const double t = position - i;
            // The first and last positions reach past the ends of the recording, where silence is
            // taken.
            const auto at = [&](int k)
            { return k >= 0 && k < inCount ? double(decoded.getSample(channel, k)) : 0.0; };
            const double value =
                -t * (t - 1) * (t - 2) / 6 * at(i - 1) + (t + 1) * (t - 1) * (t - 2) / 2 * at(i) -
                (t + 1) * t * (t - 2) / 2 * at(i + 1) + (t + 1) * t * (t - 1) / 6 * at(i + 2);
            // The negative weights can carry the curve beyond the samples around it, so a loud
            // recording may pass full scale.
            return juce::jlimit(-1.0, 32767.0 / 32768.0, value);
        };

        // Whole rates in a small ratio, and one that is not.
        for (const double rate : {48000.0, 96000.0, 22050.0, 47999.5})
        {
            const auto copy = sound->makePlaybackData(rate);
            ASSERT_NE(copy, nullptr) << rate;
            // Rounded up, so that the copy covers the whole recording with its 4 spare samples:
            // 1004 samples at 48,000 Hz would give 1092.8, so 1093.
            ASSERT_EQ(copy->getNumSamples(), static_cast<int>(std::ceil(inCount * rate / 44100.0))) << rate;
            double worst = 0.0;
            for (int ch = 0; ch < 2; ++ch)
                for (int j = 0; j < copy->getNumSamples(); ++j)
                    worst = std::max(worst,
                                     std::abs(copy->getSample(ch, j) - floatCopyAt(ch, j * 44100.0 / rate)));
            // Rounded to the nearest step: half a step off at most, and the
            // float sums' own rounding is far below a tenth of one.
            EXPECT_LE(worst * 32768.0, 0.6) << name << " at " << rate;
        }
    }
}

TEST(SamplerSound, ARecordingAndItsRateCopyTakeTwoBytesASample)
{
    struct Case
    {
        const char* what;
        int channels, length;
        double rate;
    };
    const Case cases[] = {
        {"stereo, a copy for 48 kHz", 2, 44100, 48000.0},
        {"mono, a copy for 96 kHz", 1, 1000, 96000.0},
    };
    constexpr std::size_t bytesPerSample = 2;
    for (const auto& c : cases)
    {
        // The counters cover all sounds, not just this one, so each check is on the difference
        // from here.
        const auto before = KadenzoSamplerSound::getAudioMemoryInUse();
        {
            // For the stereo case, 2 channels * 44104 samples * 2 bytes = 176416 bytes.
            auto sound = makeConstantSound("memory", 38, c.length, 0.5f, 1, 127, c.channels);
            const auto loaded = KadenzoSamplerSound::getAudioMemoryInUse();
            // The recording and its 4 spare samples.
            EXPECT_EQ(loaded.recordings - before.recordings,
                      std::size_t(c.channels) * std::size_t(c.length + 4) * bytesPerSample)
                << c.what;
            EXPECT_EQ(loaded.playbackCopies, before.playbackCopies) << c.what;

            auto copy = sound->makePlaybackData(c.rate);
            ASSERT_NE(copy, nullptr);
            const int copyLength = copy->getNumSamples();
            // The spare samples are converted too: 44104 * 48000 / 44100 is 48004.4, so 48005
            // samples a channel and 192020 bytes in stereo.
            EXPECT_EQ(copyLength, static_cast<int>(std::ceil((c.length + 4) * c.rate / 44100.0))) << c.what;
            EXPECT_EQ(KadenzoSamplerSound::getAudioMemoryInUse().playbackCopies - before.playbackCopies,
                      std::size_t(c.channels) * std::size_t(copyLength) * bytesPerSample)
                << c.what;
            // What it played before comes back: the recording itself, shared
            // (a sound made without a source keeps it).
            sound->swapPlaybackData(copy, c.rate);
            ASSERT_NE(copy, nullptr);
            // The same address, not just equal values: playing at its own rate costs a sound no
            // second buffer.
            EXPECT_EQ(copy->getReadPointer(0), sound->getRecording().channels[0]) << c.what;
            // Lets go of one hold on the recording; its bytes must still be counted, because the
            // sound keeps it.
            copy.reset();
            EXPECT_EQ(KadenzoSamplerSound::getAudioMemoryInUse().recordings - before.recordings,
                      std::size_t(c.channels) * std::size_t(c.length + 4) * bytesPerSample)
                << c.what;
        }
        // Both go with the sound.
        const auto after = KadenzoSamplerSound::getAudioMemoryInUse();
        // The inner block has ended, and with it the sound and the rate copy that it held after
        // the swap.
        EXPECT_EQ(after.recordings, before.recordings) << c.what;
        EXPECT_EQ(after.playbackCopies, before.playbackCopies) << c.what;
    }
}

TEST(SamplerSound, AudioOfMoreThanSixteenBitsIsRoundedToThemAndClipped)
{
    struct Case
    {
        float value;
        // The value times 32768, rounded to the nearest step and held within -32768 to 32767: 0.1
        // gives 3276.8, so 3277. Full scale is uneven, so -1.0 fits while 1.0 drops to 32767. NaN
        // becomes silence.
        KadenzoSamplerSound::Sample kept;
    };
    const Case cases[] = {
        {0.5f, 16384},
        {-0.25f, -8192},
        {0.1f, 3277},
        {-0.1f, -3277},
        {1.0f / 32768.0f, 1},
        {1.0f, 32767},
        {1.5f, 32767},
        {-1.0f, -32768},
        {-2.0f, -32768},
        {0.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    // One mono sound tests all the rows: its sample i is the value of row i.
    const auto sound = makeSound("float", 38, 1, 127, 1, static_cast<int>(std::size(cases)),
                                 [&](int, int i) { return cases[i].value; });
    const auto recording = sound->getRecording();
    ASSERT_EQ(recording.numFrames, static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(recording.channels[0][i], cases[i].kept) << cases[i].value;
}

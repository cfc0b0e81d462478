#pragma once

#include "audio/kadenzo_sampler_sound.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>
#include <functional>

namespace kadenzo::test
{
// Serves a buffer as an audio file (at 44,100 Hz unless told), so tests can
// make sounds of known content. Sounds keep 16-bit samples: a value that is
// not a multiple of 1/32768 comes back rounded to one.
class BufferReader : public juce::AudioFormatReader
{
public:
    explicit BufferReader(const juce::AudioBuffer<float>& source, double rate = 44100.0)
        : juce::AudioFormatReader(nullptr, "buffer"), data(source)
    {
        sampleRate = rate;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        lengthInSamples = data.getNumSamples();
        numChannels = static_cast<unsigned int>(data.getNumChannels());
    }

    bool readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                     juce::int64 startSampleInFile, int numSamples) override
    {
        for (int ch = 0; ch < numDestChannels; ++ch)
        {
            if (destChannels[ch] == nullptr)
                continue;
            auto* dest = reinterpret_cast<float*>(destChannels[ch]) + startOffsetInDestBuffer;
            for (int i = 0; i < numSamples; ++i)
            {
                const auto index = startSampleInFile + i;
                dest[i] = ch < data.getNumChannels() && index < data.getNumSamples()
                              ? data.getSample(ch, static_cast<int>(index))
                              : 0.0f;
            }
        }
        return true;
    }

private:
    juce::AudioBuffer<float> data;
};

// A sound of `length` samples whose value at sample i (channel c) is
// valueAt(c, i).
inline KadenzoSamplerSound::Ptr makeSound(const juce::String& id, int note, int velocityMin, int velocityMax,
                                          int channels, int length,
                                          const std::function<float(int, int)>& valueAt)
{
    juce::AudioBuffer<float> buffer(channels, length);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample(c, i, valueAt(c, i));
    BufferReader reader(buffer);
    return new KadenzoSamplerSound(id, reader, note, velocityMin, velocityMax);
}

inline KadenzoSamplerSound::Ptr makeConstantSound(const juce::String& id, int note, int length,
                                                  float value = 0.5f, int velocityMin = 1,
                                                  int velocityMax = 127, int channels = 2)
{
    return makeSound(id, note, velocityMin, velocityMax, channels, length,
                     [value](int, int) { return value; });
}
} // namespace kadenzo::test

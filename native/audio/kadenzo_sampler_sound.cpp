#include "audio/kadenzo_sampler_sound.h"

#include <cmath>

namespace kadenzo
{
namespace
{
juce::BigInteger allNotes()
{
    juce::BigInteger notes;
    notes.setRange(0, 128, true);
    return notes;
}

constexpr double attackSeconds = 0.0;
constexpr double releaseSeconds = static_cast<double>(0.2f);
constexpr double maxLengthSeconds = 20.0;

// Four-point, third-order Lagrange interpolation, aligned with the source
// (no delay); samples outside the recording count as silence.
void resampleChannel(const float* in, int inCount, float* out, int outCount, double speedRatio) noexcept
{
    const auto at = [in, inCount](int i) { return i >= 0 && i < inCount ? in[i] : 0.0f; };
    const auto interpolate = [](float t, float xm1, float x0, float x1, float x2)
    {
        const float tp1 = t + 1.0f, tm1 = t - 1.0f, tm2 = t - 2.0f;
        return (1.0f / 6.0f) * (tp1 * t * tm1 * x2 - t * tm1 * tm2 * xm1) +
               0.5f * (tp1 * tm1 * tm2 * x0 - tp1 * t * tm2 * x1);
    };
    for (int j = 0; j < outCount; ++j)
    {
        const double position = j * speedRatio;
        const auto i = static_cast<int>(position);
        const auto t = static_cast<float>(position - i);
        out[j] = i >= 1 && i + 2 < inCount ? interpolate(t, in[i - 1], in[i], in[i + 1], in[i + 2])
                                           : interpolate(t, at(i - 1), at(i), at(i + 1), at(i + 2));
    }
}
} // namespace

KadenzoSamplerSound::KadenzoSamplerSound(const juce::String& identifierToUse, juce::AudioFormatReader& source,
                                         int noteToUse, int velocityMinToUse, int velocityMaxToUse)
    : juce::SamplerSound(identifierToUse, source, allNotes(), juce::jlimit(0, 127, noteToUse), attackSeconds,
                         releaseSeconds, maxLengthSeconds),
      identifier(identifierToUse), note(noteToUse), velocityMin(velocityMinToUse),
      velocityMax(velocityMaxToUse)
{
    const auto* data = getAudioData();
    playbacks[0] = {data, data != nullptr ? data->getNumSamples() - 1 : -1, recordingRate};
}

std::unique_ptr<juce::AudioBuffer<float>> KadenzoSamplerSound::makePlaybackData(double rate) const
{
    const auto* source = getAudioData();
    if (source == nullptr || rate <= 0.0 || rate == recordingRate)
        return nullptr;

    const double speedRatio = recordingRate / rate;
    const int inputSamples = source->getNumSamples();
    const auto outputSamples = static_cast<int>(std::ceil(inputSamples / speedRatio));
    auto result = std::make_unique<juce::AudioBuffer<float>>(source->getNumChannels(), outputSamples);
    for (int channel = 0; channel < source->getNumChannels(); ++channel)
        resampleChannel(source->getReadPointer(channel), inputSamples, result->getWritePointer(channel),
                        outputSamples, speedRatio);
    return result;
}

void KadenzoSamplerSound::swapPlaybackData(std::unique_ptr<juce::AudioBuffer<float>>& data,
                                           double rate) noexcept
{
    std::swap(resampled, data);
    const int next = 1 - currentPlayback.load(std::memory_order_relaxed);
    const auto* now = resampled != nullptr ? resampled.get() : getAudioData();
    playbacks[std::size_t(next)] = {now, now != nullptr ? now->getNumSamples() - 1 : -1, rate};
    currentPlayback.store(next, std::memory_order_release);
}
} // namespace kadenzo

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
} // namespace

KadenzoSamplerSound::KadenzoSamplerSound(const juce::String& identifierToUse, juce::AudioFormatReader& source,
                                         int noteToUse, int velocityMinToUse, int velocityMaxToUse)
    : juce::SamplerSound(identifierToUse, source, allNotes(), juce::jlimit(0, 127, noteToUse), attackSeconds,
                         releaseSeconds, maxLengthSeconds),
      identifier(identifierToUse), note(noteToUse), velocityMin(velocityMinToUse),
      velocityMax(velocityMaxToUse)
{
    const auto* data = getAudioData();
    lastSampleIndex = data != nullptr ? data->getNumSamples() - 1 : -1;
}

const juce::AudioBuffer<float>& KadenzoSamplerSound::getPlaybackData() const noexcept
{
    return resampled != nullptr ? *resampled : *getAudioData();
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
    {
        juce::LagrangeInterpolator interpolator;
        const int produced =
            interpolator.process(speedRatio, source->getReadPointer(channel),
                                 result->getWritePointer(channel), outputSamples, inputSamples, 0);
        juce::ignoreUnused(produced);
    }
    return result;
}

void KadenzoSamplerSound::swapPlaybackData(std::unique_ptr<juce::AudioBuffer<float>>& data,
                                           double rate) noexcept
{
    std::swap(resampled, data);
    playbackRate = rate;
    lastSampleIndex = getPlaybackData().getNumSamples() - 1;
}
} // namespace kadenzo

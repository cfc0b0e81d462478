/*
 * Plays a sampler sound once from first sample to last, adding it to whatever the output buffer
 * already holds. Starting a note rewinds the position and clears any fade; each rendered block
 * then advances the position by one per output sample, with no resampling here. A choke only sets
 * a flag and a level, which the render loop multiplies down sample by sample. The voice frees
 * itself when the sample runs out or the fade is inaudible.
 */
#include "audio/kadenzo_synthesiser_voice.h"

#include "audio/kadenzo_sampler_sound.h"

#include <cmath>

namespace kadenzo
{
namespace
{
constexpr double fadeAt44100 = 0.9995;
// At 0.9995 per sample the level falls below this after about 10,600 samples, or 0.24 s at 44,100
// Hz.
constexpr double fadeEnd = 0.005;

// Level and position per note. Nothing sets them, so every note plays at
// full level in the middle.
float noteGain(int) noexcept
{
    return 1.0f;
}
float notePan(int) noexcept
{
    return 0.5f;
}
} // namespace

double KadenzoSynthesiserVoice::fadeFactorForRate(double rate) noexcept
{
    // A zero or negative rate would break the division below, so it gets the base factor.
    if (rate <= 0.0 || rate == KadenzoSamplerSound::recordingRate)
        return fadeAt44100;
    return std::pow(fadeAt44100, KadenzoSamplerSound::recordingRate / rate);
}

void KadenzoSynthesiserVoice::setCurrentPlaybackSampleRate(double newRate)
{
    juce::SamplerVoice::setCurrentPlaybackSampleRate(newRate);
    fadePerSample = fadeFactorForRate(newRate);
}

void KadenzoSynthesiserVoice::startTailFade() noexcept
{
    fading = true;
    fade = 1.0;
}

// The velocity argument is ignored: the level comes from setVelocity and setChannelGain.
void KadenzoSynthesiserVoice::startNote(int midiNoteNumber, float, juce::SynthesiserSound*, int)
{
    position = 0;
    fade = 1.0;
    note = midiNoteNumber;
    fading = false;
}

void KadenzoSynthesiserVoice::endNote() noexcept
{
    clearCurrentNote();
    fading = false;
    fade = 1.0;
    position = 0;
}

void KadenzoSynthesiserVoice::renderNextBlock(juce::AudioBuffer<float>& output, int startSample,
                                              int numSamples)
{
    auto* sound = dynamic_cast<KadenzoSamplerSound*>(getCurrentlyPlayingSound().get());
    if (sound == nullptr)
        return;

    gain = noteGain(note) * channelGain * velocity;
    pan = notePan(note);
    // The centre keeps both sides at full level: pan 0.5 gives 1 and 1, while 0.75 would give 0.5
    // left and 1 right.
    leftGain = juce::jmin(1.0f, 2.0f * (1.0f - pan));
    rightGain = juce::jmin(1.0f, 2.0f * pan);

    const auto& playback = sound->getPlayback();
    const int lastIndex = playback.lastSampleIndex;
    if (lastIndex < 0)
    {
        // With no samples to read, the voice is released at once instead of staying busy.
        endNote();
        return;
    }
    const auto* inLeft = playback.channels[0];
    const auto* inRight = playback.channels[1];
    float* outLeft = output.getWritePointer(0, startSample);
    float* outRight = output.getNumChannels() > 1 ? output.getWritePointer(1, startSample) : nullptr;

    for (int i = 0; i < numSamples; ++i)
    {
        if (fading)
            fade *= fadePerSample;

        // The playback data may have been replaced (a new device rate) while
        // this voice was sounding.
        const int index = juce::jmin(position, lastIndex);
        const float l = static_cast<float>(inLeft[index]) * KadenzoSamplerSound::sampleScale;
        const float r = static_cast<float>(inRight[index]) * KadenzoSamplerSound::sampleScale;
        const auto fadeNow = static_cast<float>(fade);

        if (outRight != nullptr)
        {
            outLeft[i] += l * leftGain * gain * fadeNow;
            outRight[i] += r * rightGain * gain * fadeNow;
        }
        else
        {
            outLeft[i] += (gain * r + gain * l) * 0.5f * fadeNow;
        }

        // Tested after the sample is added, so the last one is still heard.
        if (position >= lastIndex || fade < fadeEnd)
        {
            endNote();
            return;
        }
        ++position;
    }
}
} // namespace kadenzo

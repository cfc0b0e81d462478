#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace kadenzo
{
// Plays one drum sample once, at one output sample per sample of the sound's
// playback data (16-bit samples, turned into floats as they are read), with
// a fixed gain per hit. A choked voice fades out within
// about a quarter of a second at any output rate.
class KadenzoSynthesiserVoice : public juce::SamplerVoice
{
public:
    KadenzoSynthesiserVoice() = default;

    // Set by the synthesiser before each start.
    void setVelocity(float newVelocity) noexcept { velocity = newVelocity; }
    void setChannelGain(float newGain) noexcept { channelGain = newGain; }

    // Choke: the voice fades from now on.
    void startTailFade() noexcept;

    // Note of the last start; kept after the voice ends.
    int getNote() const noexcept { return note; }
    bool isFading() const noexcept { return fading; }
    double getFadeFactor() const noexcept { return fadePerSample; }

    void startNote(int midiNoteNumber, float velocity, juce::SynthesiserSound* sound,
                   int currentPitchWheelPosition) override;
    void pitchWheelMoved(int) override {}
    void controllerMoved(int, int) override {}
    void aftertouchChanged(int) override {}
    void channelPressureChanged(int) override {}
    void setCurrentPlaybackSampleRate(double newRate) override;
    void renderNextBlock(juce::AudioBuffer<float>& output, int startSample, int numSamples) override;
    using juce::SamplerVoice::renderNextBlock;

    // Per-sample fade of a choked voice: 0.9995 at 44,100 Hz, the same fade
    // duration at any other rate.
    static double fadeFactorForRate(double rate) noexcept;

private:
    void endNote() noexcept;

    bool fading = false;
    double fade = 1.0;
    float gain = 1.0f;
    float channelGain = 1.0f;
    float pan = 0.5f;
    float leftGain = 1.0f, rightGain = 1.0f;
    float velocity = 1.0f;
    int position = 0;
    int note = -1;
    double fadePerSample = 0.9995;

    JUCE_DECLARE_NON_COPYABLE(KadenzoSynthesiserVoice)
};
} // namespace kadenzo

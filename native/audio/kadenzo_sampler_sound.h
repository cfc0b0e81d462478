#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace kadenzo
{
// One decoded drum sample: the recording at its own rate (the JUCE sampler
// sound's buffer, plus 4 spare samples) and the copy that voices play, made
// for the output device's rate.
class KadenzoSamplerSound : public juce::SamplerSound
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<KadenzoSamplerSound>;

    static constexpr double recordingRate = 44100.0;

    // Decodes the reader's audio (at most 20 s, at most 2 channels).
    KadenzoSamplerSound(const juce::String& identifier, juce::AudioFormatReader& source, int note,
                        int velocityMin, int velocityMax);

    bool appliesToNote(int midiNoteNumber) override { return midiNoteNumber == note; }
    bool appliesToChannel(int) override { return true; }

    int getNote() const noexcept { return note; }
    int getVelocityMin() const noexcept { return velocityMin; }
    int getVelocityMax() const noexcept { return velocityMax; }
    const juce::String& getIdentifier() const noexcept { return identifier; }

    // What voices play: the recording itself at 44,100 Hz, else its copy
    // resampled to the playback rate. Read under the synthesiser lock.
    const juce::AudioBuffer<float>& getPlaybackData() const noexcept;
    int getLastSampleIndex() const noexcept { return lastSampleIndex; }
    double getPlaybackRate() const noexcept { return playbackRate; }

    // Builds the audio for a playback rate (null for the recording's own
    // rate). Allocates and computes: call it without holding the synthesiser
    // lock.
    std::unique_ptr<juce::AudioBuffer<float>> makePlaybackData(double rate) const;

    // Puts audio made by makePlaybackData in place; the previous copy comes
    // back in `data` so that it is freed outside the lock. Cheap: call it
    // under the synthesiser lock.
    void swapPlaybackData(std::unique_ptr<juce::AudioBuffer<float>>& data, double rate) noexcept;

private:
    const juce::String identifier;
    const int note;
    const int velocityMin;
    const int velocityMax;
    int lastSampleIndex = -1;
    double playbackRate = recordingRate;
    std::unique_ptr<juce::AudioBuffer<float>> resampled;

    JUCE_DECLARE_NON_COPYABLE(KadenzoSamplerSound)
};
} // namespace kadenzo

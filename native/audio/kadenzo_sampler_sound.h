#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

namespace kadenzo
{
// One decoded drum sample: the recording at its own rate (the JUCE sampler
// sound's buffer, plus 4 spare samples) and the copy that voices play, made
// for the output device's rate. The recording's audio lies in memory shared
// with the sounds decoded around it, mapped in huge pages where the system
// has them: a kit's hundred-odd megabytes are first written in far fewer
// page faults.
class KadenzoSamplerSound : public juce::SamplerSound
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<KadenzoSamplerSound>;

    static constexpr double recordingRate = 44100.0;

    // Decoded audio at the recording's own rate, which sounds may share:
    // `numFrames` frames per channel and the 4 spare (silent) ones after
    // them, in memory that `memory` keeps (null when the audio lies in a
    // sound's own buffer, which then keeps it).
    struct Recording
    {
        std::shared_ptr<void> memory;
        std::array<float*, 2> channels{};
        int numChannels = 0;
        int numFrames = 0;
        double sampleRate = recordingRate;
    };

    // Frames kept of a recording of this length and rate: at most 20 s.
    static int keptLength(juce::int64 lengthInSamples, double sampleRate) noexcept;
    // Memory for a recording of this shape, its spare frames cleared; the
    // caller fills the frames before any sound uses it. Null memory when
    // none could be had or the shape is out of range. Any thread.
    static Recording allocateRecording(int numChannels, int numFrames, double sampleRate);

    // Decodes the reader's audio (at most 20 s, at most 2 channels). Any
    // thread; sounds may be made on several at once.
    KadenzoSamplerSound(const juce::String& identifier, juce::AudioFormatReader& source, int note,
                        int velocityMin, int velocityMax);
    // A sound over audio decoded before, shared with whoever else holds it.
    KadenzoSamplerSound(const juce::String& identifier, const Recording& recording, int note, int velocityMin,
                        int velocityMax);

    // The decoded audio at the recording's rate (what voices play at
    // 44,100 Hz); shares this sound's memory.
    Recording getRecording() const;

    bool appliesToNote(int midiNoteNumber) override { return midiNoteNumber == note; }
    bool appliesToChannel(int) override { return true; }

    int getNote() const noexcept { return note; }
    int getVelocityMin() const noexcept { return velocityMin; }
    int getVelocityMax() const noexcept { return velocityMax; }
    const juce::String& getIdentifier() const noexcept { return identifier; }

    // What voices play: the recording itself at 44,100 Hz, else its copy
    // resampled to the playback rate, with its last index and rate, read
    // whole (a block reads it once per voice, without a lock).
    struct Playback
    {
        const juce::AudioBuffer<float>* data = nullptr;
        int lastSampleIndex = -1;
        double rate = recordingRate;
    };
    const Playback& getPlayback() const noexcept
    {
        return playbacks[std::size_t(currentPlayback.load(std::memory_order_acquire))];
    }
    const juce::AudioBuffer<float>& getPlaybackData() const noexcept { return *getPlayback().data; }
    int getLastSampleIndex() const noexcept { return getPlayback().lastSampleIndex; }
    double getPlaybackRate() const noexcept { return getPlayback().rate; }

    // Audio made for a playback rate, in memory of the same kind as the
    // recordings' (which it keeps).
    class PlaybackBuffer : public juce::AudioBuffer<float>
    {
    public:
        PlaybackBuffer(int numChannels, int numFrames);

    private:
        std::shared_ptr<void> memory;
    };

    // Builds the audio for a playback rate (null for the recording's own
    // rate). Allocates and computes: call it without holding the synthesiser
    // lock.
    std::unique_ptr<PlaybackBuffer> makePlaybackData(double rate) const;

    // Puts audio made by makePlaybackData in place; the previous copy comes
    // back in `data`. Cheap and lock-free for the blocks that render meanwhile:
    // a block that started before the swap may still read the previous copy,
    // so free it, and swap the same sound again, only once such blocks have
    // ended (KadenzoSynth waits for them). Writer threads only, one at a time.
    void swapPlaybackData(std::unique_ptr<PlaybackBuffer>& data, double rate) noexcept;

private:
    const juce::String identifier;
    const int note;
    const int velocityMin;
    const int velocityMax;
    double recordingSampleRate = recordingRate;
    // Holds the memory that the recording's buffer refers to.
    std::shared_ptr<void> recordingMemory;
    std::unique_ptr<PlaybackBuffer> resampled;
    // The one voices read and the spare that the next swap fills.
    std::array<Playback, 2> playbacks;
    std::atomic<int> currentPlayback{0};

    JUCE_DECLARE_NON_COPYABLE(KadenzoSamplerSound)
};
} // namespace kadenzo

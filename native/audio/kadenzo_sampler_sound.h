#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kadenzo
{
// The FLAC stream a sound's recording can be decoded from again; it must
// outlive the sound (the embedded set's streams live as long as the
// process).
struct RecordingSource
{
    const void* data = nullptr;
    int size = 0;
};

// One decoded drum sample: the recording at its own rate (4 spare samples
// after it) and the copy that voices play, made for the output device's
// rate. Both are kept as 16-bit samples, a sample's value being
// sample / 32768: for the 16-bit recordings of the kits these are exactly
// the floats that decoding gives, at half their memory. The recording's
// audio lies in memory shared with the sounds decoded around it, mapped in
// huge pages where the system has them: a kit's many megabytes are first
// written in far fewer page faults.
//
// A sound that knows the stream it was decoded from (a Source) lets go of
// its recording once voices play a copy for another rate, and decodes it
// again when the rate changes: a kit then holds one copy of its audio, not
// two. The audio it plays is the same either way.
class KadenzoSamplerSound : public juce::SamplerSound
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<KadenzoSamplerSound>;
    using Sample = std::int16_t;

    static constexpr double recordingRate = 44100.0;

    // What a sample stands for (exact): sample * sampleScale.
    static constexpr float sampleScale = 1.0f / 32768.0f;
    static float toFloat(Sample sample) noexcept { return static_cast<float>(sample) * sampleScale; }
    // The nearest sample to a value, clipped to the 16-bit range (NaN: 0).
    // Exact for any value that toFloat gives.
    static Sample toSample(float value) noexcept;

    // Decoded audio at the recording's own rate, which sounds may share:
    // `numFrames` frames per channel and the 4 spare (silent) ones after
    // them, in memory that `memory` keeps.
    struct Recording
    {
        std::shared_ptr<void> memory;
        std::array<Sample*, 2> channels{};
        int numChannels = 0;
        int numFrames = 0;
        double sampleRate = recordingRate;
    };

    using Source = RecordingSource;

    // Frames kept of a recording of this length and rate: at most 20 s.
    static int keptLength(juce::int64 lengthInSamples, double sampleRate) noexcept;
    // Memory for a recording of this shape, its spare frames cleared; the
    // caller fills the frames before any sound uses it. Null memory when the
    // shape is out of range. Any thread.
    static Recording allocateRecording(int numChannels, int numFrames, double sampleRate);
    // The reader's audio (at most 20 s, at most 2 channels), each sample
    // rounded to 16 bits and clipped; empty when it has none. Any thread.
    static Recording decode(juce::AudioFormatReader& source);
    // The recording of a FLAC stream, decoded; empty when it is not one.
    static Recording decode(const Source& source);

    // Bytes of audio that the process's recordings and copies for a
    // playback rate hold now (without the padding between them).
    struct AudioMemory
    {
        std::size_t recordings = 0;
        std::size_t playbackCopies = 0;
    };
    static AudioMemory getAudioMemoryInUse() noexcept;
    // Unmaps the emptied memory kept for the next sounds (see the .cpp);
    // the loader calls it once a kit is loaded, the rate thread once the
    // sounds match the rate. Any thread.
    static void releaseSpareMemory();

    // Decodes the reader's audio (at most 20 s, at most 2 channels), each
    // sample rounded to 16 bits and clipped. Any thread; sounds may be made
    // on several at once.
    // With a source (the stream the reader reads), the recording may be let
    // go and decoded again (see above).
    KadenzoSamplerSound(const juce::String& identifier, juce::AudioFormatReader& reader, int note,
                        int velocityMin, int velocityMax, Source source = {});
    // A sound over audio decoded before, shared with whoever else holds it.
    KadenzoSamplerSound(const juce::String& identifier, const Recording& recording, int note, int velocityMin,
                        int velocityMax, Source source = {});

    // The decoded audio at the recording's rate (what voices play at
    // 44,100 Hz); shares this sound's memory. Empty when there is none, and
    // once the sound let it go for a copy at another rate. Not while another
    // thread changes the sound's rate.
    Recording getRecording() const;
    bool holdsRecording() const noexcept { return recording.memory != nullptr; }

    // The JUCE sound's own buffer holds 4 silent samples, not the audio:
    // read getRecording() or getPlayback() instead.
    juce::AudioBuffer<float>* getAudioData() const noexcept = delete;

    bool appliesToNote(int midiNoteNumber) override { return midiNoteNumber == note; }
    bool appliesToChannel(int) override { return true; }

    int getNote() const noexcept { return note; }
    int getVelocityMin() const noexcept { return velocityMin; }
    int getVelocityMax() const noexcept { return velocityMax; }
    const juce::String& getIdentifier() const noexcept { return identifier; }

    // What voices play: the recording itself at 44,100 Hz, else its copy
    // resampled to the playback rate, with its last index and rate, read
    // whole (a block reads it once per voice, without a lock). A mono
    // sound's one channel is both; no audio at all: null channels, last
    // index -1.
    struct Playback
    {
        std::array<const Sample*, 2> channels{};
        int lastSampleIndex = -1;
        double rate = recordingRate;
    };
    const Playback& getPlayback() const noexcept
    {
        return playbacks[std::size_t(currentPlayback.load(std::memory_order_acquire))];
    }
    int getLastSampleIndex() const noexcept { return getPlayback().lastSampleIndex; }
    double getPlaybackRate() const noexcept { return getPlayback().rate; }

    // Audio made for a playback rate, in memory of the same kind as the
    // recordings' (which it keeps); at the recording's own rate, the
    // recording itself, shared.
    class PlaybackBuffer
    {
    public:
        PlaybackBuffer(int numChannels, int numSamples);
        explicit PlaybackBuffer(const Recording& recording);

        int getNumChannels() const noexcept { return numChannels; }
        int getNumSamples() const noexcept { return numSamples; }
        const Sample* getReadPointer(int channel) const noexcept { return channels[std::size_t(channel)]; }
        Sample* getWritePointer(int channel) noexcept { return channels[std::size_t(channel)]; }
        float getSample(int channel, int index) const noexcept
        {
            return toFloat(channels[std::size_t(channel)][index]);
        }
        // The recording it is, when made at the recording's own rate.
        const Recording& getRecording() const noexcept { return recording; }

    private:
        Recording recording;
        std::shared_ptr<void> memory;
        std::array<Sample*, 2> channels{};
        int numChannels = 0;
        int numSamples = 0;

        JUCE_DECLARE_NON_COPYABLE(PlaybackBuffer)
    };

    // Builds the audio for a playback rate: worked out in float from the
    // recording, then rounded to 16 bits and clipped; at the recording's own
    // rate, the recording itself. A recording let go is decoded again from
    // the source. Null when there is no audio. Allocates and computes: call
    // it without holding the synthesiser lock. Writer threads only.
    std::unique_ptr<PlaybackBuffer> makePlaybackData(double rate) const;

    // Puts audio made by makePlaybackData in place; the previous copy comes
    // back in `data`. Cheap and lock-free for the blocks that render meanwhile:
    // a block that started before the swap may still read the previous copy,
    // so free it, and swap the same sound again, only once such blocks have
    // ended (KadenzoSynth waits for them). With a source, a copy for another
    // rate than the recording's lets the recording go (the previous copy may
    // still share it). Writer threads only, one at a time.
    void swapPlaybackData(std::unique_ptr<PlaybackBuffer>& data, double rate) noexcept;

private:
    static Playback playbackOf(const PlaybackBuffer* data, double rate) noexcept;

    const juce::String identifier;
    const int note;
    const int velocityMin;
    const int velocityMax;
    Recording recording;
    const Source source;
    // What voices play now.
    std::unique_ptr<PlaybackBuffer> playing;
    // The one voices read and the spare that the next swap fills.
    std::array<Playback, 2> playbacks;
    std::atomic<int> currentPlayback{0};

    JUCE_DECLARE_NON_COPYABLE(KadenzoSamplerSound)
};
} // namespace kadenzo

#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kadenzo
{
// An MP3 backing track read from its first real sample: sample 0 of this
// reader is sample 0 of the audio that was encoded, so the track's beats fall
// where the song's tempo map puts them.
//
// Every MP3 decodes late: the encoder puts its own delay in front of the
// audio (576 samples for LAME) and the decoder's synthesis filter bank adds
// 529 more; the encoder also pads the end to whole frames. The LAME tag (in
// the first frame's Xing or Info header, as LAME and FFmpeg write it) records
// the encoder's delay and padding: both are cut off. A file without that tag
// is taken as LAME writes it (576 samples of encoder delay), and only its
// start is cut; its end keeps the padding, as its length is estimated anyway.
//
// Threads: as any AudioFormatReader, one thread at a time.
class Mp3TrackReader : public juce::AudioFormatReader
{
public:
    // The decoder's own delay: the filter bank's 528 samples plus one.
    static constexpr int decoderDelay = 529;
    // What LAME puts in front of the audio, assumed when the file says nothing.
    static constexpr int untaggedEncoderDelay = 576;
    // Where the first frame is looked for after an ID3v2 tag.
    static constexpr size_t maxFrameSearch = 64 * 1024;

    struct Gapless
    {
        bool tagged = false;
        int encoderDelay = untaggedEncoderDelay;
        int padding = 0;
    };

    // Reads the LAME tag of a whole MP3 file's bytes; without one, an
    // untagged Gapless. Reads nothing outside [data, data + size).
    static Gapless readGapless(const uint8_t* data, size_t size) noexcept;

    // A reader over `size` bytes at `data`, which must outlive it; nullptr
    // when JUCE's MP3 decoder does not take them.
    static std::unique_ptr<Mp3TrackReader> open(const uint8_t* data, size_t size);

    Mp3TrackReader(std::unique_ptr<juce::AudioFormatReader> decoder, const Gapless& gapless);

    // Samples of the decoder that come before sample 0.
    juce::int64 getSkippedSamples() const noexcept { return skipped; }

    bool readSamples(int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                     juce::int64 startSampleInFile, int numSamples) override;

private:
    std::unique_ptr<juce::AudioFormatReader> decoder;
    juce::int64 skipped = 0;
};
} // namespace kadenzo

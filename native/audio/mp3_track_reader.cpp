#include "audio/mp3_track_reader.h"

#include <cstring>

namespace kadenzo
{
namespace
{
constexpr size_t id3TagHeaderSize = 10;
// What the LAME tag needs up to its delay and padding: the version text (9),
// revision and method, low-pass, peak (4), two gains (2 each), flags,
// bitrate, then the 12-bit delay and 12-bit padding (3).
constexpr size_t lameTagDelayOffset = 21;
constexpr size_t lameTagNeeded = lameTagDelayOffset + 3;

struct Layer3Header
{
    bool mpeg1 = false;
    bool mono = false;
    bool crc = false;
};

// An MPEG audio Layer III frame header at p (4 bytes).
bool readLayer3Header(const uint8_t* p, Layer3Header& header) noexcept
{
    if (p[0] != 0xff || (p[1] & 0xe0) != 0xe0)
        return false;
    const int version = (p[1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5, 1 reserved
    const int layer = (p[1] >> 1) & 3;   // 1 Layer III
    const int bitrate = p[2] >> 4;
    const int rate = (p[2] >> 2) & 3;
    if (version == 1 || layer != 1 || bitrate == 0 || bitrate == 15 || rate == 3)
        return false;
    header.mpeg1 = version == 3;
    header.mono = (p[3] >> 6) == 3;
    header.crc = (p[1] & 1) == 0;
    return true;
}

uint32_t xingWord(const uint8_t* p) noexcept
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Bytes taken by an ID3v2 tag at the start, or 0.
size_t id3TagSize(const uint8_t* data, size_t size) noexcept
{
    if (size < id3TagHeaderSize || std::memcmp(data, "ID3", 3) != 0)
        return 0;
    if (((data[6] | data[7] | data[8] | data[9]) & 0x80) != 0)
        return 0;
    const size_t body = (size_t(data[6]) << 21) | (size_t(data[7]) << 14) | (size_t(data[8]) << 7) | data[9];
    const size_t footer = (data[5] & 0x10) != 0 ? id3TagHeaderSize : 0;
    return id3TagHeaderSize + body + footer;
}
} // namespace

Mp3TrackReader::Gapless Mp3TrackReader::readGapless(const uint8_t* data, size_t size) noexcept
{
    Gapless none;
    if (data == nullptr)
        return none;
    const size_t start = id3TagSize(data, size);
    if (start >= size)
        return none;

    // The first frame: the Xing or Info header lives in it, after the side
    // information.
    const size_t searchEnd = start + std::min(size - start, maxFrameSearch);
    Layer3Header header;
    size_t frame = start;
    for (; frame + 4 <= searchEnd; ++frame)
        if (readLayer3Header(data + frame, header))
            break;
    if (frame + 4 > searchEnd)
        return none;
    const size_t sideInfo = header.mpeg1 ? (header.mono ? 17 : 32) : (header.mono ? 9 : 17);
    size_t at = frame + 4 + (header.crc ? 2 : 0) + sideInfo;
    if (at + 8 > size || (std::memcmp(data + at, "Xing", 4) != 0 && std::memcmp(data + at, "Info", 4) != 0))
        return none;

    const auto flags = xingWord(data + at + 4);
    at += 8;
    at += (flags & 1) != 0 ? 4 : 0;   // frames
    at += (flags & 2) != 0 ? 4 : 0;   // bytes
    at += (flags & 4) != 0 ? 100 : 0; // seek table
    at += (flags & 8) != 0 ? 4 : 0;   // quality
    if (at + lameTagNeeded > size)
        return none;
    const auto* lame = data + at;
    if (std::memcmp(lame, "LAME", 4) != 0 && std::memcmp(lame, "Lavf", 4) != 0 &&
        std::memcmp(lame, "Lavc", 4) != 0)
        return none;

    const auto* delays = lame + lameTagDelayOffset;
    Gapless tag;
    tag.tagged = true;
    tag.encoderDelay = (delays[0] << 4) | (delays[1] >> 4);
    tag.padding = ((delays[1] & 0x0f) << 8) | delays[2];
    return tag;
}

std::unique_ptr<Mp3TrackReader> Mp3TrackReader::open(const uint8_t* data, size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;
    juce::MP3AudioFormat mp3;
    // The format deletes the stream when it does not take it.
    std::unique_ptr<juce::AudioFormatReader> decoder(
        mp3.createReaderFor(new juce::MemoryInputStream(data, size, false), true));
    if (decoder == nullptr)
        return nullptr;
    return std::make_unique<Mp3TrackReader>(std::move(decoder), readGapless(data, size));
}

Mp3TrackReader::Mp3TrackReader(std::unique_ptr<juce::AudioFormatReader> d, const Gapless& gapless)
    : juce::AudioFormatReader(nullptr, d->getFormatName()), decoder(std::move(d))
{
    sampleRate = decoder->sampleRate;
    bitsPerSample = decoder->bitsPerSample;
    usesFloatingPointData = decoder->usesFloatingPointData;
    numChannels = decoder->numChannels;

    const auto decoded = juce::jmax(juce::int64(0), decoder->lengthInSamples);
    skipped = juce::jmin(decoded, juce::int64(gapless.encoderDelay) + decoderDelay);
    auto length = decoded - skipped;
    // A tagged file says how much of its end is padding: its length is exact.
    if (gapless.tagged)
        length = juce::jmin(length, decoded - gapless.encoderDelay - gapless.padding);
    lengthInSamples = juce::jmax(juce::int64(0), length);
}

bool Mp3TrackReader::readSamples(int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                                 juce::int64 startSampleInFile, int numSamples)
{
    const auto inTrack =
        (int)juce::jlimit(juce::int64(0), juce::int64(numSamples), lengthInSamples - startSampleInFile);
    bool ok = true;
    if (inTrack > 0)
        ok = decoder->readSamples(destSamples, numDestChannels, startOffsetInDestBuffer,
                                  startSampleInFile + skipped, inTrack);
    // Past the track's end (its padding among it) there is silence.
    if (inTrack < numSamples)
        for (int ch = 0; ch < numDestChannels; ++ch)
            if (destSamples[ch] != nullptr)
                std::memset(destSamples[ch] + startOffsetInDestBuffer + inTrack, 0,
                            sizeof(int) * size_t(numSamples - inTrack));
    return ok;
}
} // namespace kadenzo

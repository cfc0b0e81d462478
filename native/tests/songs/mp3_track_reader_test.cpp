// MP3 backing tracks read from their first encoded sample: the encoder's and
// the decoder's delay cut off, by LAME's tag where the file has one.
#include "audio/mp3_track_reader.h"
#include "songs/song_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace kadenzo;
using namespace kadenzo::test;

namespace
{
constexpr double trackRate = 44100.0;

// Eight times, 0.25 s to 3.75 s. The last leaves half a second before the end of the 4.25 s track,
// out of reach of an untagged file's uncertain end.
std::vector<double> beatTimes()
{
    std::vector<double> times;
    for (int k = 0; k < 8; ++k)
        times.push_back(0.25 + 0.5 * k);
    return times;
}

const juce::AudioBuffer<float>& beatAudio()
{
    static const auto audio = burstTrack(4.25, trackRate, beatTimes());
    return audio;
}

const SharedBytes& taggedTrack()
{
    static const auto bytes = encodeMp3(beatAudio(), trackRate);
    return bytes;
}

const SharedBytes& untaggedTrack()
{
    static const auto bytes = encodeMp3(beatAudio(), trackRate, "-t");
    return bytes;
}

std::vector<uint8_t> bytesOf(const SharedBytes& bytes)
{
    return *bytes;
}

// Where LAME's tag starts in a file that LAME tagged.
size_t findText(const std::vector<uint8_t>& file, const std::string& text, size_t from = 0)
{
    // A miss returns the file's size, since std::search then gives the end; check the offset
    // before writing through it.
    return (size_t)(std::search(file.begin() + (long)from, file.end(), text.begin(), text.end()) -
                    file.begin());
}

// Where LAME's tag starts in a file that LAME tagged.
size_t lameTagAt(const std::vector<uint8_t>& file)
{
    // Starting at the Info header passes over any earlier "LAME". Without that header both
    // searches end at the file's size.
    return findText(file, "LAME", findText(file, "Info"));
}

Mp3TrackReader::Gapless gaplessOf(const std::vector<uint8_t>& file)
{
    return Mp3TrackReader::readGapless(file.empty() ? nullptr : file.data(), file.size());
}
} // namespace

TEST(Mp3TrackReader, StartsAtTheFirstEncodedSample)
{
    // A burst's first sample is 0.5 * sin(0.21) = 0.11, below the threshold, and its second 0.30,
    // so the burst at 11025 is found at 11026. Measuring the decoded audio the same way cancels
    // that shift. The 4410 quiet frames keep one burst from counting twice.
    const auto original = onsets(beatAudio().getReadPointer(0), beatAudio().getNumSamples(), 0.15f, 4410);
    ASSERT_EQ(original.size(), 8u);
    for (const bool tagged : {true, false})
    {
        SCOPED_TRACE(tagged ? "tagged" : "untagged");
        const auto& bytes = tagged ? taggedTrack() : untaggedTrack();
        ASSERT_FALSE(bytes->empty()) << "lame did not encode the track";
        auto reader = Mp3TrackReader::open(bytes->data(), bytes->size());
        ASSERT_NE(reader, nullptr);
        // Encoder delay plus decoder delay, 1105 samples, expected also where no tag states them.
        EXPECT_EQ(reader->getSkippedSamples(), 576 + 529);

        const int length = (int)reader->lengthInSamples;
        if (tagged)
            EXPECT_EQ(length, beatAudio().getNumSamples()); // the padding is cut too
        else
            EXPECT_GE(length, beatAudio().getNumSamples() - 1152);
        juce::AudioBuffer<float> decoded(2, length);
        // An untagged file's length is estimated: its end may not decode.
        const bool whole = reader->read(&decoded, 0, length, 0, true, true);
        EXPECT_TRUE(whole || !tagged);
        const auto found = onsets(decoded.getReadPointer(0), length, 0.15f, 4410);
        ASSERT_EQ(found.size(), original.size());
        for (size_t k = 0; k < found.size(); ++k)
            EXPECT_NEAR(found[k], original[k], 2) << k;
    }
}

TEST(Mp3TrackReader, ReadsLameTagsWhereTheyBelongOnly)
{
    const auto tagged = bytesOf(taggedTrack());
    const auto untagged = bytesOf(untaggedTrack());
    ASSERT_GT(tagged.size(), 1000u);
    ASSERT_GT(untagged.size(), 1000u);
    const auto tag = lameTagAt(tagged);
    // Guards the edits below: a tag that was not found would give the file's size, which is over
    // 1000.
    ASSERT_LT(tag, 1000u);

    // An ID3v2 tag of 300 bytes and a footer in front.
    std::vector<uint8_t> withId3{'I', 'D', '3', 4, 0, 0x10, 0, 0, 2, 44};
    // The tag's size is written in seven-bit digits: 2 * 128 + 44 = 300. It leaves out the header
    // and the footer of 10 bytes each, so the MP3 data starts at byte 320.
    withId3.resize(withId3.size() + 300 + 10, 0);
    withId3.insert(withId3.end(), tagged.begin(), tagged.end());

    auto cutInTag = tagged;
    // The delay and padding take the three bytes from tag + 21 on; this keeps only the first of
    // them.
    cutInTag.resize(tag + 22);
    auto infoWithoutLame = tagged;
    std::fill_n(infoWithoutLame.begin() + (long)tag, 4, 0);
    auto noise = std::vector<uint8_t>(4096);
    // The same bytes on every run, all from 0 to 250, so the 0xff that opens an MPEG frame never
    // occurs.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = (uint8_t)(i * 7919 % 251);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
        bool tagged;
    };
    const std::vector<Case> cases{
        {"LAME's tag", tagged, true},
        {"LAME's tag after an ID3v2 tag", withId3, true},
        {"no tag, though LAME's name is in the first frame", untagged, false},
        {"a file that ends inside the tag", cutInTag, false},
        {"an Info header without LAME's tag", infoWithoutLame, false},
        {"no file", {}, false},
        {"noise", noise, false},
    };
    for (const auto& c : cases)
    {
        const auto gapless = gaplessOf(c.file);
        EXPECT_EQ(gapless.tagged, c.tagged) << c.what;
        EXPECT_EQ(gapless.encoderDelay, 576) << c.what;
        if (c.tagged)
            EXPECT_GT(gapless.padding, 529) << c.what;
        else
            EXPECT_EQ(gapless.padding, 0) << c.what;
    }
}

TEST(Mp3TrackReader, DelaysLongerThanTheTrackLeaveNoSamples)
{
    auto file = bytesOf(taggedTrack());
    // Seven frames (8064 samples), with 4095 samples of delay and as many
    // of padding.
    const auto info = findText(file, "Info");
    ASSERT_EQ(file[info + 7] & 1, 1); // the tag counts the frames
    // The frame count is big-endian and follows the four letters and four bytes of flags.
    file[info + 8] = file[info + 9] = file[info + 10] = 0;
    file[info + 11] = 7;
    const auto delays = lameTagAt(file) + 21;
    // Two 12-bit numbers share these three bytes, so both become 0xfff = 4095. Their sum, 8190,
    // exceeds the 8064 samples by 126, and a plain subtraction would give a negative length.
    file[delays] = file[delays + 1] = file[delays + 2] = 0xff;
    file.resize(4000);
    const auto gapless = gaplessOf(file);
    EXPECT_EQ(gapless.encoderDelay, 4095);
    EXPECT_EQ(gapless.padding, 4095);
    auto reader = Mp3TrackReader::open(file.data(), file.size());
    // A track with nothing left still opens, as a reader of length zero.
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->lengthInSamples, 0);
}

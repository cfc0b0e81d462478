#pragma once

#include "interface/shared_bytes.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kadenzo::test
{
constexpr int ticksPerQuarter = 480;

// A MIDI file written by JUCE from the given tracks (times in ticks).
inline SharedBytes midiFileBytes(const std::vector<juce::MidiMessageSequence>& tracks)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote(ticksPerQuarter);
    for (const auto& track : tracks)
        file.addTrack(track);
    juce::MemoryOutputStream out;
    file.writeTo(out);
    return copyBytes(out.getData(), (long long)out.getDataSize());
}

inline juce::MidiMessage at(juce::MidiMessage m, double ticks)
{
    m.setTimeStamp(ticks);
    return m;
}

inline juce::MidiMessage rawMeta(std::initializer_list<juce::uint8> bytes, double ticks)
{
    std::vector<juce::uint8> data(bytes);
    juce::MidiMessage m(data.data(), (int)data.size(), ticks);
    return m;
}

// A stereo buffer whose samples are valueAt(channel, index).
inline juce::AudioBuffer<float> makeAudio(int numSamples, const std::function<float(int, int)>& valueAt)
{
    juce::AudioBuffer<float> buffer(2, numSamples);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(c, i, valueAt(c, i));
    return buffer;
}

// Serves a buffer as an audio file at the given rate.
class MemoryReader : public juce::AudioFormatReader
{
public:
    MemoryReader(const juce::AudioBuffer<float>& source, double rate)
        : juce::AudioFormatReader(nullptr, "memory"), data(source)
    {
        sampleRate = rate;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        lengthInSamples = data.getNumSamples();
        numChannels = (unsigned int)data.getNumChannels();
    }

    bool readSamples(int* const* dest, int numDest, int offset, juce::int64 start, int count) override
    {
        for (int ch = 0; ch < numDest; ++ch)
            if (dest[ch] != nullptr)
                for (int i = 0; i < count; ++i)
                {
                    const auto index = start + i;
                    reinterpret_cast<float*>(dest[ch])[offset + i] =
                        ch < data.getNumChannels() && index >= 0 && index < data.getNumSamples()
                            ? data.getSample(ch, (int)index)
                            : 0.0f;
                }
        return true;
    }

private:
    juce::AudioBuffer<float> data;
};

// `seconds` of silence with a short, sharp burst (2 ms of 3 kHz, from a
// full-scale first half-wave on) at each of `times`, on the left channel,
// and on the right too unless `leftOnly`.
inline juce::AudioBuffer<float> burstTrack(double seconds, double rate, const std::vector<double>& times,
                                           bool leftOnly = false, float level = 0.5f)
{
    juce::AudioBuffer<float> audio(2, (int)(seconds * rate));
    audio.clear();
    const int length = (int)(0.002 * rate);
    for (const auto t : times)
    {
        const auto start = (int)std::lround(t * rate);
        for (int i = 0; i < length && start + i < audio.getNumSamples(); ++i)
        {
            const auto v =
                level * (float)std::sin(2.0 * juce::MathConstants<double>::pi * 3000.0 * (i + 0.5) / rate);
            for (int c = 0; c < (leftOnly ? 1 : 2); ++c)
                audio.setSample(c, start + i, v);
        }
    }
    return audio;
}

// Frames where `signal` reaches `threshold` (in magnitude) after at least
// `quiet` frames below it.
inline std::vector<int> onsets(const float* signal, int count, float threshold, int quiet)
{
    std::vector<int> found;
    int lastLoud = -quiet;
    for (int i = 0; i < count; ++i)
        if (std::abs(signal[i]) >= threshold)
        {
            if (i - lastLoud >= quiet)
                found.push_back(i);
            lastLoud = i;
        }
    return found;
}

// `audio` encoded at test time by lame with its options (at 128 kbit/s, and
// with LAME's tag unless the options say otherwise); empty when lame fails.
inline SharedBytes encodeMp3(const juce::AudioBuffer<float>& audio, double rate,
                             const std::string& options = {})
{
    const auto dir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                         .getNonexistentChildFile("kadenzo-songs-mp3", "", false);
    dir.createDirectory();
    const auto wav = dir.getChildFile("in.wav");
    const auto mp3 = dir.getChildFile("out.mp3");
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(
            new juce::FileOutputStream(wav), rate, (unsigned)audio.getNumChannels(), 16, {}, 0));
        writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
    }
    const auto command = "lame --quiet -b 128 " + options + " '" + wav.getFullPathName().toStdString() +
                         "' '" + mp3.getFullPathName().toStdString() + "'";
    juce::MemoryBlock block;
    if (std::system(command.c_str()) == 0)
        mp3.loadFileAsData(block);
    dir.deleteRecursively();
    return copyBytes(block.getData(), (long long)block.getSize());
}

// An MP3 of `seconds` of a quiet sine, encoded at test time with lame.
inline SharedBytes mp3Bytes(double seconds, double rate = 44100.0, float level = 0.25f, double hz = 440.0)
{
    const int n = (int)(seconds * rate);
    return encodeMp3(
        makeAudio(n, [&](int, int i)
                  { return level * (float)std::sin(2.0 * juce::MathConstants<double>::pi * hz * i / rate); }),
        rate);
}
} // namespace kadenzo::test

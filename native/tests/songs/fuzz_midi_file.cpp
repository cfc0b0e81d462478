// Song MIDI files from outside under arbitrary bytes: the loader and the
// click list built from what it found. The libFuzzer entry point takes one
// file; the test below runs it over seeded random, mutated and truncated
// files (no crash, no hang, bounded memory under the sanitizers).
#include "audio/metronome.h"
#include "audio/midi_handler.h"
#include "songs/song_fixtures.h"

#include <gtest/gtest.h>

#include <random>

using namespace kadenzo;
using namespace kadenzo::test;

namespace
{
// Bytes go through MidiHandler, which reports notes, tempos and time signatures to this listener;
// the fuzz entry point then hands the collected values to a Metronome and checks the size of its
// click list. The listener also checks each reported value as it arrives. The test at the end
// makes damaged files from one valid song and sends them through the same entry point, so both
// ways of running share every check.
class SongCollector : public MidiHandler::Listener
{
public:
    void midiStreamStarted() override {}
    void midiStreamFinished() override {}
    void midiNoteParsed(int, double time, double duration, int note, int velocity) override
    {
        EXPECT_TRUE(note >= 0 && note < 128) << note;
        EXPECT_TRUE(velocity >= 0 && velocity < 128) << velocity;
        EXPECT_FALSE(std::isnan(time) || std::isnan(duration));
        // The end of the last-sounding note becomes the song length. A NaN loses the comparison in
        // std::max and leaves the value alone, but infinity gets through.
        longest = std::max(longest, time + duration);
    }
    void midiMetaParsed(const TempoList& t, const TimeSignatureList& s) override
    {
        tempos = t;
        signatures = s;
        for (const auto& e : s)
            EXPECT_TRUE(e.denominator >= 1 && e.denominator <= 64) << e.denominator;
    }
    void midiSequenceReady(const juce::MidiMessageSequence&) override {}

    double longest = 0;
    TempoList tempos;
    TimeSignatureList signatures;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MidiHandler handler;
    SongCollector song;
    handler.addListener(&song);
    handler.processFile(copyBytes(data, (long long)size));

    Metronome metronome;
    metronome.setTempoMap(song.tempos, song.signatures);
    // An infinite end time counts as length 0, so the metronome is given a finite length. Tempo
    // map and length are both set before the clicks are built.
    metronome.setSongLength(std::isfinite(song.longest) ? song.longest : 0.0);
    metronome.buildClicks();
    EXPECT_LE(metronome.getClicks().size(), Metronome::maxClicks);
    return 0;
}

namespace
{
// A valid song with tempo and signature changes partway: 120 bpm becomes 150 at tick 960, and 3/4
// becomes 6/8 at tick 1920. The notes run to tick 3780, past both changes.
SharedBytes seedSong()
{
    juce::MidiMessageSequence conductor, drums;
    conductor.addEvent(at(juce::MidiMessage::tempoMetaEvent(500000), 0));
    conductor.addEvent(at(juce::MidiMessage::timeSignatureMetaEvent(3, 4), 0));
    conductor.addEvent(at(juce::MidiMessage::tempoMetaEvent(400000), 960));
    conductor.addEvent(at(juce::MidiMessage::timeSignatureMetaEvent(6, 8), 1920));
    for (int i = 0; i < 32; ++i)
    {
        drums.addEvent(at(juce::MidiMessage::noteOn(10, 36 + i % 5, (juce::uint8)(60 + i)), i * 120));
        drums.addEvent(at(juce::MidiMessage::noteOff(10, 36 + i % 5), i * 120 + 60));
    }
    drums.addEvent(at(juce::MidiMessage::controllerEvent(10, 7, 100), 0));
    drums.addEvent(at(juce::MidiMessage::pitchWheel(10, 9000), 10));
    return midiFileBytes({conductor, drums});
}

TEST(MidiFileFuzz, SurvivesRandomMutatedAndTruncatedFiles)
{
    // The fixed seed gives the same random sequence on each run, so a failing round can be
    // repeated.
    std::mt19937 random(2718);
    const auto seed = *seedSong();
    for (int round = 0; round < 3000; ++round)
    {
        std::vector<uint8_t> file = seed;
        switch (round % 4)
        {
        case 0: // flipped bytes
            // The count is drawn once, in the initialiser: 1 to 8 bytes.
            for (int i = 0, n = 1 + (int)(random() % 8); i < n; ++i)
                file[random() % file.size()] = (uint8_t)random();
            break;
        case 1: // cut short
            // The new length is 0 to size - 1, so the file always loses at least one byte and may
            // end up empty.
            file.resize(random() % file.size());
            break;
        case 2: // bytes inserted (lengths and counts shift)
            for (int i = 0, n = 1 + (int)(random() % 16); i < n; ++i)
                file.insert(file.begin() + (long)(random() % file.size()), (uint8_t)random());
            break;
        default: // a valid header over noise
            // The first 14 bytes are the MIDI header chunk: 8 bytes of tag and length, 6 of data.
            // Between 0 and 199 bytes of noise follow.
            file.resize(14 + random() % 200);
            for (size_t i = 14; i < file.size(); ++i)
                file[i] = (uint8_t)random();
            break;
        }
        LLVMFuzzerTestOneInput(file.data(), file.size());
    }
}
} // namespace

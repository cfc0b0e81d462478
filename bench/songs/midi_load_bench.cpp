// Hostile song files, timed offline (no audio output needed):
//   1. a 100,000-note drum file through the MIDI loader;
//   2. 100,000 notes that all overlap;
//   3. the first file with a tempo change on every sixteenth (25,000 changes);
//   4. the metronome's click list over that tempo map, and over a tempo of
//      a billion bpm on a 24-hour song (cut at 1000 bpm and the list bound).
// Usage: kadenzo_midi_load_bench [--smoke]
#include "audio/metronome.h"
#include "audio/midi_handler.h"
#include "songs/song_fixtures.h"
#include "support/smoke.h"

#include <chrono>
#include <cstdio>

using namespace kadenzo;
using namespace kadenzo::test;
using Clock = std::chrono::steady_clock;

namespace
{
class Counter : public MidiHandler::Listener
{
public:
    void midiStreamStarted() override {}
    void midiStreamFinished() override {}
    void midiNoteParsed(int, double, double, int, int) override { ++notes; }
    void midiMetaParsed(const TempoList& t, const TimeSignatureList& s) override
    {
        tempos = t;
        signatures = s;
    }
    void midiSequenceReady(const juce::MidiMessageSequence&) override {}

    int notes = 0;
    TempoList tempos;
    TimeSignatureList signatures;
};

// Every note open until all have started: the loader holds 100,000 open notes.
SharedBytes overlappingFile(int notes)
{
    juce::MidiMessageSequence drums;
    for (int i = 0; i < notes; ++i)
    {
        drums.addEvent(at(juce::MidiMessage::noteOn(10, 36 + i % 4, (juce::uint8)100), i));
        drums.addEvent(at(juce::MidiMessage::noteOff(10, 36 + (notes - 1 - i) % 4), notes + i));
    }
    return midiFileBytes({drums});
}

SharedBytes drumFile(int notes, bool tempoChanges)
{
    juce::MidiMessageSequence conductor, drums;
    conductor.addEvent(at(juce::MidiMessage::timeSignatureMetaEvent(4, 4), 0));
    const int sixteenth = ticksPerQuarter / 4;
    for (int i = 0; i < notes; ++i)
    {
        const double t = (i / 4) * sixteenth;
        const int note = 36 + i % 4;
        drums.addEvent(at(juce::MidiMessage::noteOn(10, note, (juce::uint8)100), t));
        // Long notes, so that many of one number overlap.
        drums.addEvent(at(juce::MidiMessage::noteOff(10, note), t + 64 * sixteenth));
        if (tempoChanges && i % 4 == 0)
            conductor.addEvent(at(juce::MidiMessage::tempoMetaEvent(400000 + (i % 40) * 5000), t));
    }
    return midiFileBytes({conductor, drums});
}

double millisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Counter load(const char* label, const SharedBytes& bytes)
{
    MidiHandler handler;
    Counter counter;
    handler.addListener(&counter);
    const auto start = Clock::now();
    handler.processFile(bytes);
    std::printf("%-48s %8.1f ms  (%d notes, %zu tempos, %zu KiB)\n", label, millisSince(start), counter.notes,
                counter.tempos.size(), bytes->size() / 1024);
    return counter;
}

std::size_t clicks(const char* label, const TempoList& tempos, const TimeSignatureList& signatures,
                   double length)
{
    Metronome m;
    m.setTempoMap(tempos, signatures);
    m.setSongLength(length);
    const auto start = Clock::now();
    m.buildClicks();
    std::printf("%-48s %8.1f ms  (%zu clicks)\n", label, millisSince(start), m.getClicks().size());
    return m.getClicks().size();
}
} // namespace

int main(int argc, char** argv)
{
    // The smoke run: files a tenth the size, checked for what was read.
    const bool smoke = bench::takeSmokeFlag(argc, argv);
    const int notes = smoke ? 10000 : 100000;
    const auto plain =
        load(smoke ? "10,000 notes, one tempo" : "100,000 notes, one tempo", drumFile(notes, false));
    const auto overlapping =
        load(smoke ? "10,000 overlapping notes" : "100,000 overlapping notes", overlappingFile(notes));
    const auto song =
        load(smoke ? "10,000 notes, 2,500 tempo changes" : "100,000 notes, 25,000 tempo changes",
             drumFile(notes, true));
    const auto mapClicks =
        clicks(smoke ? "clicks over 2,500 tempo changes" : "clicks over 25,000 tempo changes", song.tempos,
               song.signatures, smoke ? 200.0 : 2000.0);
    const auto fastClicks = clicks("clicks at 1e9 bpm over 24 hours", {{0.0, 1.0e9}}, {}, 24 * 3600.0);
    if (smoke &&
        !(bench::smokeCheck(plain.notes == notes && overlapping.notes == notes && song.notes == notes,
                            "a file's notes were not all read") &&
          bench::smokeCheck(int(song.tempos.size()) >= notes / 4, "the tempo changes were not read") &&
          bench::smokeCheck(mapClicks > 0 && fastClicks > 0, "no clicks were built")))
        return 1;
    return 0;
}

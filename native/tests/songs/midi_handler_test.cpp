// Parsing a song's MIDI file into the listener stream.
#include "audio/midi_handler.h"
#include "songs/song_fixtures.h"

#include <gtest/gtest.h>

using namespace kadenzo;
using namespace kadenzo::test;

namespace
{
struct Note
{
    int index;
    double time, duration;
    int note, velocity;
};

class StreamRecorder : public MidiHandler::Listener
{
public:
    void midiStreamStarted() override { calls.push_back("start"); }
    void midiStreamFinished() override { calls.push_back("finish"); }
    void midiNoteParsed(int index, double time, double duration, int note, int velocity) override
    {
        calls.push_back("note");
        notes.push_back({index, time, duration, note, velocity});
    }
    void midiMetaParsed(const TempoList& t, const TimeSignatureList& s) override
    {
        calls.push_back("meta");
        tempos = t;
        signatures = s;
    }
    void midiSequenceReady(const juce::MidiMessageSequence& sequence) override
    {
        calls.push_back("sequence");
        sequences.push_back(sequence);
    }

    std::vector<std::string> calls;
    std::vector<Note> notes;
    TempoList tempos;
    TimeSignatureList signatures;
    std::vector<juce::MidiMessageSequence> sequences;
};

juce::MidiMessageSequence conductorTrack()
{
    juce::MidiMessageSequence t;
    t.addEvent(at(juce::MidiMessage::tempoMetaEvent(500000), 0));
    t.addEvent(at(juce::MidiMessage::timeSignatureMetaEvent(3, 4), 0));
    // Too short for their kinds: skipped, also for the time conversion.
    t.addEvent(rawMeta({0xFF, 0x51, 0x02, 0x07, 0xA1}, 960));
    t.addEvent(rawMeta({0xFF, 0x58, 0x01, 0x03}, 960));
    t.addEvent(at(juce::MidiMessage::tempoMetaEvent(1000000), 1920));
    t.addEvent(at(juce::MidiMessage::timeSignatureMetaEvent(6, 8), 1920));
    return t;
}

SharedBytes songFile()
{
    juce::MidiMessageSequence drums;
    drums.addEvent(at(juce::MidiMessage::noteOn(10, 36, (juce::uint8)100), 0));
    drums.addEvent(at(juce::MidiMessage::noteOn(10, 36, (juce::uint8)90), 240));
    drums.addEvent(at(juce::MidiMessage::noteOff(10, 36), 480));
    drums.addEvent(at(juce::MidiMessage::noteOn(10, 38, (juce::uint8)80), 500));
    drums.addEvent(at(juce::MidiMessage::noteOff(10, 36), 720));
    drums.addEvent(at(juce::MidiMessage::noteOn(10, 38, (juce::uint8)0), 960));
    drums.addEvent(at(juce::MidiMessage::noteOn(10, 42, (juce::uint8)70), 1440));

    juce::MidiMessageSequence closing; // closes a note of the drum track
    closing.addEvent(at(juce::MidiMessage::noteOff(1, 42), 2400));
    return midiFileBytes({conductorTrack(), drums, closing});
}
} // namespace

TEST(MidiHandler, StreamsNotesMetaAndSequencesInTheirOrder)
{
    MidiHandler handler;
    StreamRecorder recorder;
    handler.addListener(&recorder);
    handler.processFile(songFile());

    const std::vector<std::string> expected{"start", "sequence", "sequence", "note", "note",
                                            "note",  "sequence", "note",     "meta", "finish"};
    EXPECT_EQ(recorder.calls, expected);

    // Closed in the order they end; overlapping 36s first in, first out; a
    // velocity-0 note-on closes; the 42 closes from the next track with that
    // track's index. 480 ticks = 0.5 s until 1920, then 1 s. Note-ons left
    // open in a track stay open (no note-offs are made up).
    const std::vector<Note> notes{{2, 0.0, 0.5, 36, 100},
                                  {4, 0.25, 0.5, 36, 90},
                                  {5, 500.0 / 960, 460.0 / 960, 38, 80},
                                  {0, 1.5, 1.5, 42, 70}};
    ASSERT_EQ(recorder.notes.size(), notes.size());
    for (size_t i = 0; i < notes.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder.notes[i].index, notes[i].index);
        EXPECT_NEAR(recorder.notes[i].time, notes[i].time, 1e-9);
        EXPECT_NEAR(recorder.notes[i].duration, notes[i].duration, 1e-9);
        EXPECT_EQ(recorder.notes[i].note, notes[i].note);
        EXPECT_EQ(recorder.notes[i].velocity, notes[i].velocity);
    }

    ASSERT_EQ(recorder.tempos.size(), 2u);
    EXPECT_DOUBLE_EQ(recorder.tempos[0].beatsPerMinute, 120.0);
    EXPECT_NEAR(recorder.tempos[1].time, 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(recorder.tempos[1].beatsPerMinute, 60.0);
    ASSERT_EQ(recorder.signatures.size(), 2u);
    EXPECT_EQ(recorder.signatures[0].numerator, 3);
    EXPECT_EQ(recorder.signatures[0].denominator, 4);
    EXPECT_EQ(recorder.signatures[1].numerator, 6);
    EXPECT_EQ(recorder.signatures[1].denominator, 8);

    // Sequences carry every event of their track, in seconds.
    ASSERT_EQ(recorder.sequences.size(), 3u);
    EXPECT_GE(recorder.sequences[1].getNumEvents(), 7);
    EXPECT_NEAR(recorder.sequences[1].getEventTime(recorder.sequences[1].getNextIndexAtTime(1.4)), 1.5, 1e-9);
}

TEST(MidiHandler, FileWithoutTempoGivesAnEmptyTempoList)
{
    juce::MidiMessageSequence t;
    t.addEvent(at(juce::MidiMessage::noteOn(10, 36, (juce::uint8)100), 0));
    t.addEvent(at(juce::MidiMessage::noteOff(10, 36), 960));
    MidiHandler handler;
    StreamRecorder recorder;
    handler.addListener(&recorder);
    handler.processFile(midiFileBytes({t}));

    EXPECT_TRUE(recorder.tempos.empty());
    EXPECT_TRUE(recorder.signatures.empty());
    ASSERT_EQ(recorder.notes.size(), 1u);
    EXPECT_NEAR(recorder.notes[0].duration, 1.0, 1e-9); // the default 120 bpm
}

TEST(MidiHandler, UnreadableDataGivesStartEmptyMetaAndFinish)
{
    const std::vector<SharedBytes> inputs{copyBytes("not a midi file", 15), copyBytes(nullptr, 0)};
    for (const auto& bytes : inputs)
    {
        MidiHandler handler;
        StreamRecorder recorder;
        handler.addListener(&recorder);
        handler.processFile(bytes);
        EXPECT_EQ(recorder.calls, (std::vector<std::string>{"start", "meta", "finish"}));
        EXPECT_TRUE(recorder.tempos.empty());
        EXPECT_TRUE(recorder.signatures.empty());
    }
}

TEST(MidiHandler, QueuedFilesAreParsedInOrderOnTheLoaderThread)
{
    MidiHandler handler;
    StreamRecorder recorder;
    handler.addListener(&recorder);
    handler.addJob(songFile());
    handler.addJob(copyBytes("junk", 4));
    for (int i = 0; i < 500 && std::count(recorder.calls.begin(), recorder.calls.end(), "finish") < 2; ++i)
        juce::Thread::sleep(5);
    handler.stopThread(2000);
    ASSERT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "finish"), 2);
    EXPECT_EQ(recorder.notes.size(), 4u);
    EXPECT_EQ(recorder.calls.back(), "finish");
    EXPECT_EQ(recorder.calls[recorder.calls.size() - 3], "start");
}

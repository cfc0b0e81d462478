// Parsing a song's MIDI file into the listener stream.
#include "audio/midi_handler.h"
#include "songs/song_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace kadenzo;
using namespace kadenzo::test;

namespace
{
// A note as reported when it closed: index is the closing event's place in its own track, and time
// and duration are in seconds.
struct Note
{
    int index;
    double time, duration;
    int note, velocity;
};

// Keeps the order of the callbacks in calls and their data beside it. It takes no lock, so on its
// own it suits files parsed on the test's thread.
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

// A recorder for files parsed on the loader thread: the test waits, under its
// lock, for the files' ends before it reads what the thread recorded.
class LoaderRecorder : public StreamRecorder
{
public:
    // Only this callback takes the lock. What the loader thread recorded before it becomes visible
    // to the test through that lock, so the test has to wait for as many finishes as it queued
    // files before it reads.
    void midiStreamFinished() override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        StreamRecorder::midiStreamFinished();
        ++finishes;
        finished.notify_all();
    }
    bool waitForFinishes(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The count is tested before sleeping, so files that finished before the call are not
        // missed. The result is false if the count isn't reached within ten seconds.
        return finished.wait_for(lock, std::chrono::seconds(10), [&] { return finishes >= count; });
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    int finishes = 0;
};

juce::MidiMessageSequence conductorTrack()
{
    juce::MidiMessageSequence t;
    t.addEvent(at(juce::MidiMessage::tempoMetaEvent(500000), 0));
    t.addEvent(at(juce::MidiMessage::timeSignatureMetaEvent(3, 4), 0));
    // Too short for their kinds: skipped, also for the time conversion.
    t.addEvent(rawMeta({0xFF, 0x51, 0x02, 0x07, 0xA1}, 960));
    // One byte where four are due: a numerator without a denominator. Taken as valid, this event
    // or the short tempo above would add an entry to the reported lists, and the tempo would also
    // move the 42 at tick 1440.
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
    // A note-on with velocity 0 stands for a note-off. As event 5 of the track it gives the 38 its
    // index, and it ends the note after 960 - 500 = 460 ticks.
    drums.addEvent(at(juce::MidiMessage::noteOn(10, 38, (juce::uint8)0), 960));
    drums.addEvent(at(juce::MidiMessage::noteOn(10, 42, (juce::uint8)70), 1440));

    juce::MidiMessageSequence closing; // closes a note of the drum track
    // This is on channel 1 while the 42 was opened on channel 10: notes pair by number, whatever
    // the channel or track.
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

    // A track's sequence comes before the notes that close in it. The conductor track closes none,
    // and the tempo and signature lists follow once, after the last track.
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
    // The first event at or after 1.4 is the 42 at tick 1440, which reads 1.5 only if the times
    // have been converted to seconds.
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
        // The empty lists are still sent, so a listener that keeps the tempos of an earlier song
        // gets them replaced.
        EXPECT_EQ(recorder.calls, (std::vector<std::string>{"start", "meta", "finish"}));
        EXPECT_TRUE(recorder.tempos.empty());
        EXPECT_TRUE(recorder.signatures.empty());
    }
}

TEST(MidiHandler, QueuedFilesAreParsedInOrderOnTheLoaderThread)
{
    MidiHandler handler;
    LoaderRecorder recorder;
    handler.addListener(&recorder);
    handler.addJob(songFile());
    handler.addJob(copyBytes("junk", 4));
    ASSERT_TRUE(recorder.waitForFinishes(2));
    // The checks below read the recorder without its lock, so the loader thread is stopped first.
    handler.stopThread(2000);
    ASSERT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "finish"), 2);
    EXPECT_EQ(recorder.notes.size(), 4u);
    EXPECT_EQ(recorder.calls.back(), "finish");
    // The junk adds just start, meta and finish, so its start is third from the end, and the four
    // notes belong to the song parsed before it.
    EXPECT_EQ(recorder.calls[recorder.calls.size() - 3], "start");
}

namespace
{
using Raw = std::vector<juce::uint8>;

// A format 1 header chunk: body length 6, then format, track count and division as big-endian
// 16-bit values. The count is written as given, so a test can declare more or fewer tracks than
// follow.
Raw header(int tracks, int division)
{
    return {'M',
            'T',
            'h',
            'd',
            0,
            0,
            0,
            6,
            0,
            1,
            (juce::uint8)(tracks >> 8),
            (juce::uint8)tracks,
            (juce::uint8)(division >> 8),
            (juce::uint8)division};
}

Raw chunk(const char* type, const Raw& body)
{
    // The type must have four characters. The length written is the true size of the body, so a
    // broken chunk is made by cutting or adding bytes afterwards.
    Raw out(type, type + 4);
    const auto n = (juce::uint32)body.size();
    out.insert(out.end(),
               {(juce::uint8)(n >> 24), (juce::uint8)(n >> 16), (juce::uint8)(n >> 8), (juce::uint8)n});
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Raw join(std::initializer_list<Raw> parts)
{
    Raw out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// 120 bpm, 4/4; a kick of one quarter at 0, a snare at 480 ticks.
Raw songTrack()
{
    // 0x83 0x60 is a delta time in base 128: 3 * 128 + 96 = 480 ticks. 0x07A120 is 500000
    // microseconds per quarter, and the signature's second byte is a power of two, 2^2 = 4.
    return chunk("MTrk", {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 0x04, 0x02,
                          0x18, 0x08, 0x00, 0x99, 36,   100,  0x83, 0x60, 0x89, 36,   0,    0x00, 0x99,
                          38,   90,   0x83, 0x60, 0x89, 38,   0,    0x00, 0xFF, 0x2F, 0x00});
}

StreamRecorder parse(const Raw& bytes)
{
    MidiHandler handler;
    StreamRecorder recorder;
    handler.addListener(&recorder);
    handler.processFile(copyBytes(bytes.data(), (long long)bytes.size()));
    return recorder;
}
} // namespace

// Bytes after the tracks the header declares are left unread; the tracks stay.
TEST(MidiHandler, BytesAfterTheDeclaredTracksKeepTheSong)
{
    // All cases must give the same two notes. The extra track would make them four if it were
    // read. The unknown declared chunk counts as one of the header's two, so the song track is the
    // second and 0xFF is left over.
    const struct
    {
        const char* name;
        Raw bytes;
    } cases[] = {
        {"nothing after", join({header(1, 480), songTrack()})},
        {"one stray byte", join({header(1, 480), songTrack(), {0x00}})},
        {"a track more than declared", join({header(1, 480), songTrack(), songTrack()})},
        {"an unknown chunk", join({header(1, 480), songTrack(), chunk("XYZW", {1, 2, 3})})},
        {"a truncated chunk after", join({header(1, 480), songTrack(), {'M', 'T', 'r', 'k', 0, 0}})},
        {"an unknown declared chunk", join({header(2, 480), chunk("XYZW", {1, 2, 3}), songTrack(), {0xFF}})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto r = parse(c.bytes);
        ASSERT_EQ(r.notes.size(), 2u);
        EXPECT_EQ(r.notes[0].note, 36);
        EXPECT_NEAR(r.notes[1].time, 0.5, 1e-9);
        EXPECT_NEAR(r.notes[1].duration, 0.5, 1e-9);
        ASSERT_EQ(r.tempos.size(), 1u);
        ASSERT_EQ(r.signatures.size(), 1u);
        EXPECT_EQ(r.signatures[0].denominator, 4);
    }
}

TEST(MidiHandler, FilesThatCannotBeTimedOrAreCutShortGiveAnEmptyStream)
{
    // A file is refused whole, before any track is streamed, even where one track is complete.
    // 0xE700 has -25 in its high byte, which means SMPTE time at 25 frames a second, and 0 ticks
    // to a frame, so a tick has no length.
    const struct
    {
        const char* name;
        Raw bytes;
    } cases[] = {
        {"division 0", join({header(1, 0), songTrack()})},
        {"SMPTE with 0 subframes", join({header(1, 0xE700), songTrack()})},
        {"declared track cut short",
         []
         {
             auto b = join({header(1, 480), songTrack()});
             // Takes three bytes off the end-of-track event: the notes are all still there, but
             // the chunk is now shorter than its declared length.
             b.resize(b.size() - 3);
             return b;
         }()},
        {"a declared track missing", join({header(2, 480), songTrack()})},
        {"header only", header(0, 480)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto r = parse(c.bytes);
        EXPECT_EQ(r.calls, (std::vector<std::string>{"start", "meta", "finish"}));
    }
}

// A byte of 0x80 or above where a data byte is due refuses that one event.
TEST(MidiHandler, ChannelEventsWithBadDataBytesAreRefused)
{
    // The delta time of a refused event still counts. The bad note-off carries the 480 ticks and
    // the good one after it has delta 0, so the duration of 0.5 s comes out only if those ticks
    // are kept.
    const auto bytes = join({header(1, 480), chunk("MTrk", {0x00, 0x99, 200,  100,       // note 200
                                                            0x00, 0x99, 40,   130,       // velocity 130
                                                            0x00, 0x99, 36,   100,       // a good note
                                                            0x83, 0x60, 0x89, 40,  0x80, // bad note-off
                                                            0x00, 0x89, 36,   0,   0x00, 0xFF, 0x2F, 0x00})});
    const auto r = parse(bytes);
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.notes[0].note, 36);
    EXPECT_EQ(r.notes[0].velocity, 100);
    EXPECT_NEAR(r.notes[0].duration, 0.5, 1e-9);
    ASSERT_EQ(r.sequences.size(), 1u);
    for (const auto* holder : r.sequences[0])
    {
        if (holder->message.isMetaEvent())
            continue;
        for (int i = 1; i < holder->message.getRawDataSize(); ++i)
            EXPECT_LT(holder->message.getRawData()[i], 0x80);
    }
}

TEST(MidiHandler, TimeSignaturesWithDenominatorsOutsideOneTo64AreIgnored)
{
    // The denominator is 2 to the power of the exponent: 0 gives 1, 6 gives 64, and 7 gives 128,
    // which is out of range. The powers for 31 and 0xFF are beyond what a 32-bit signed int can
    // hold.
    const auto signature = [](juce::uint8 exponent) -> Raw
    { return {0x00, 0xFF, 0x58, 0x04, 0x03, exponent, 0x18, 0x08}; };
    auto body = join({signature(0), signature(6), signature(7), signature(31), signature(0xFF)});
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    const auto r = parse(join({header(1, 480), chunk("MTrk", body)}));
    ASSERT_EQ(r.signatures.size(), 2u);
    EXPECT_EQ(r.signatures[0].denominator, 1);
    EXPECT_EQ(r.signatures[1].denominator, 64);
}

// Many overlapping notes of one number close first in, first out, across
// tracks, with the closing event's own index.
TEST(MidiHandler, OverlappingNotesPairInOrderAcrossTracks)
{
    juce::MidiMessageSequence opens, closes;
    constexpr int count = 2000;
    for (int i = 0; i < count; ++i)
    {
        // Velocities run from 1 to 127 so that none is 0, which would close a note. All 2000 notes
        // are open before the first close at tick 2000, about 667 to a number, and the velocity
        // shows which of them a close was paired with.
        opens.addEvent(at(juce::MidiMessage::noteOn(10, 36 + i % 3, (juce::uint8)(1 + i % 127)), i));
        closes.addEvent(at(juce::MidiMessage::noteOff(10, 36 + i % 3), count + i));
    }
    MidiHandler handler;
    StreamRecorder recorder;
    handler.addListener(&recorder);
    handler.processFile(midiFileBytes({opens, closes}));
    ASSERT_EQ(recorder.notes.size(), (size_t)count);
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(recorder.notes[(size_t)i].velocity, 1 + i % 127);
        EXPECT_EQ(recorder.notes[(size_t)i].index, i);
        EXPECT_NEAR(recorder.notes[(size_t)i].duration, count / 960.0, 1e-9);
    }
}

// A MIDI file of the test's own through the real native library: the song
// comes back into the session model complete, in time order, with its time
// signatures and tempo map. Runs on the test runner's JACK dummy server.
#include "jack_server.h"
#include "models/provider/interop_model_binding.h"
#include "play_along_fixture.h"
#include "test_midi_file.h"

#include <QTest>

#include <algorithm>
#include <cmath>

namespace kadenzo::test
{
namespace
{

class SongStreamEndToEnd : public PlayAlongFixture
{
};

TEST_F(SongStreamEndToEnd, AMidiFileReachesTheSessionModelCompleteAndInTimeOrder)
{
    ASSERT_TRUE(kadenzo::test::jackServerIsRunning()) << kadenzo::test::missingJackServerMessage();
    const TestSong song = testSong();
    const std::vector<FileNote>& kickAndHiHat = song.kickAndHiHat;
    const std::vector<FileNote>& snare = song.snare;
    const std::vector<FileNote>& markers = song.markers;
    const QByteArray file = song.file();

    // A failed start ends the test here, before `interop` is dereferenced and its sender is handed
    // to the model.
    ASSERT_TRUE(startRealLibrary(KADENZO_LIBRARY_PATH));
    KadenzoInterop& bridge = *interop;
    model = std::make_unique<PlayAlongModel>(false, nullptr, Chapter{}, Course{}, Difficulty{}, false,
                                             PlayAlongMode::performance, &bridge.sender(), &clock);
    // The model is registered before the file is sent, so that it is in place when the first
    // events of the stream arrive.
    setSongModels(bridge, model.get(), nullptr, nullptr);
    bridge.sender().sendMidiFile(file);
    // The wait runs the event loop, which lets the library's messages be handled while the test
    // stands here.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return model->allNotesReceived(); }, 15000)) << "no sentAllMidi";

    // The order of the tracks in this list does not matter: the notes are looked up one by one
    // below, and the time order is checked on the model's own list.
    std::vector<FileNote> expected;
    for (const auto* track : {&kickAndHiHat, &snare, &markers})
    {
        expected.insert(expected.end(), track->begin(), track->end());
    }
    const QList<Midi>& events = model->songEvents();
    ASSERT_EQ(events.size(), qsizetype(expected.size()));
    for (qsizetype i = 1; i < events.size(); ++i)
    {
        // Equal times are allowed, because the hi-hat, the first kick and the first marker all
        // start at tick 0.
        EXPECT_LE(events[i - 1].timestamp, events[i].timestamp) << "event " << i << " is out of time order";
    }
    QList<std::int64_t> indexes;
    for (const Midi& event : events)
    {
        indexes.append(event.index);
    }
    // Sorting puts equal indexes side by side, where `adjacent_find` detects them; reaching the
    // end means that no index occurs twice.
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(std::adjacent_find(indexes.begin(), indexes.end()), indexes.end()) << "repeated identities";
    for (const FileNote& note : expected)
    {
        // Exactly one event must match, so a lost note and a doubled one both fail. The kick at
        // tick 960, for example, has to start at 1.0 s and last 0.25 s, since its 240 ticks fall
        // in the 120 bpm part.
        const auto matches = std::count_if(
            events.begin(), events.end(),
            [&](const Midi& event)
            {
                return event.note == note.note && event.velocity == note.velocity &&
                       std::abs(event.timestamp - secondsAt(note.onTick)) < 0.001 &&
                       std::abs(event.duration - (secondsAt(note.offTick) - secondsAt(note.onTick))) < 0.001;
            });
        EXPECT_EQ(matches, 1) << "note " << note.note << " at tick " << note.onTick;
    }

    ASSERT_EQ(model->timeSignatures().size(), 2);
    EXPECT_EQ(model->timeSignatures()[0].numerator, 4);
    EXPECT_NEAR(model->timeSignatures()[1].time, 4.0, 0.001);
    EXPECT_EQ(model->timeSignatures()[1].numerator, 3);
    EXPECT_EQ(model->timeSignatures()[1].denominator, 4);
    ASSERT_EQ(model->tempoMap().size(), 2);
    EXPECT_NEAR(model->tempoMap()[0].bpm, 120.0, 0.001);
    EXPECT_NEAR(model->tempoMap()[1].time, 4.0, 0.001);
    EXPECT_NEAR(model->tempoMap()[1].bpm, 60.0, 0.001);
    EXPECT_NEAR(model->userTempo(), 120.0, 0.001);
    // Four seconds at 120 bpm make 8 beats and the fifth second, at 60 bpm, adds one: 9.
    EXPECT_NEAR(model->secondsToBeats(5.0), 9.0, 0.001);

    const QList<Midi>& sections = model->getMidiSections();
    ASSERT_EQ(sections.size(), 2);
    EXPECT_NEAR(sections[1].timestamp, 4.0, 0.001);
    // The second marker is 3 quarters long and lies wholly after the change to 60 bpm, so it lasts
    // 3 s.
    EXPECT_NEAR(sections[1].duration, 3.0, 0.001);
    model->createBarTimestamps(7.0);
    const QList<double> bars = model->barTimestamps();
    // A 4/4 bar at 120 bpm takes 2 s and a 3/4 bar at 60 bpm takes 3 s, so the bar that starts at
    // 4 s ends at 7 s. That end is listed as well.
    const QList<double> expectedBars{0.0, 2.0, 4.0, 7.0};
    ASSERT_EQ(bars.size(), expectedBars.size());
    for (qsizetype i = 0; i < bars.size(); ++i)
    {
        EXPECT_NEAR(bars[i], expectedBars[i], 0.001) << i;
    }
}

} // namespace
} // namespace kadenzo::test

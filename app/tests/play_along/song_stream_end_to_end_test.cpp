// A MIDI file of the test's own through the real native library: the song
// comes back into the session model complete, in time order, with its time
// signatures and tempo map. Runs on the test runner's JACK dummy server.
#include "play_along_fixture.h"

#include <QTest>

#include <jack/jack.h>

#include <algorithm>
#include <cmath>

namespace kadenzo::test
{
namespace
{

constexpr int kTicksPerQuarter = 480;
// The tempo falls from 120 to 60 bpm, and 4/4 becomes 3/4, at this tick (4 s).
constexpr int kChangeTick = 8 * kTicksPerQuarter;

double secondsAt(int tick)
{
    if (tick <= kChangeTick)
    {
        return tick / (2.0 * kTicksPerQuarter);
    }
    return 4.0 + double(tick - kChangeTick) / kTicksPerQuarter;
}

struct FileNote
{
    int onTick;
    int offTick;
    int note;
    int velocity;
};

// One track of a standard MIDI file, events added in time order.
class TrackWriter
{
public:
    void meta(int tick, int type, const QByteArray& data)
    {
        delta(tick);
        m_bytes.append(char(0xFF)).append(char(type));
        variableLength(int(data.size()));
        m_bytes.append(data);
    }
    void channel(int tick, int status, int note, int velocity)
    {
        delta(tick);
        m_bytes.append(char(status)).append(char(note)).append(char(velocity));
    }
    QByteArray chunk()
    {
        meta(m_lastTick, 0x2F, {});
        QByteArray result("MTrk");
        const quint32 size = quint32(m_bytes.size());
        for (int shift = 24; shift >= 0; shift -= 8)
        {
            result.append(char((size >> shift) & 0xFF));
        }
        return result + m_bytes;
    }

private:
    void delta(int tick)
    {
        variableLength(tick - m_lastTick);
        m_lastTick = tick;
    }
    void variableLength(int value)
    {
        QByteArray bytes(1, char(value & 0x7F));
        while ((value >>= 7) > 0)
        {
            bytes.prepend(char((value & 0x7F) | 0x80));
        }
        m_bytes.append(bytes);
    }

    QByteArray m_bytes;
    int m_lastTick = 0;
};

QByteArray notesTrack(std::vector<FileNote> notes)
{
    struct Event
    {
        int tick;
        bool on;
        FileNote note;
    };
    std::vector<Event> events;
    for (const FileNote& note : notes)
    {
        events.push_back({note.onTick, true, note});
        events.push_back({note.offTick, false, note});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick < b.tick; });
    TrackWriter track;
    for (const Event& event : events)
    {
        track.channel(event.tick, event.on ? 0x99 : 0x89, event.note.note,
                      event.on ? event.note.velocity : 0);
    }
    return track.chunk();
}

QByteArray midiFile(const std::vector<std::vector<FileNote>>& noteTracks)
{
    TrackWriter conductor;
    conductor.meta(0, 0x51, QByteArray::fromHex("07a120"));             // 500000 µs: 120 bpm
    conductor.meta(0, 0x58, QByteArray::fromHex("04021808"));           // 4/4
    conductor.meta(kChangeTick, 0x51, QByteArray::fromHex("0f4240"));   // 1000000 µs: 60 bpm
    conductor.meta(kChangeTick, 0x58, QByteArray::fromHex("03021808")); // 3/4
    QByteArray file = QByteArray("MThd") + QByteArray::fromHex("00000006") + QByteArray::fromHex("0001");
    file.append(char(0)).append(char(noteTracks.size() + 1));
    file.append(char(kTicksPerQuarter >> 8)).append(char(kTicksPerQuarter & 0xFF));
    file.append(conductor.chunk());
    for (const auto& notes : noteTracks)
    {
        file.append(notesTrack(notes));
    }
    return file;
}

bool jackServerRuns()
{
    jack_status_t status{};
    jack_client_t* client = jack_client_open("kadenzo_play_along_probe", JackNoStartServer, &status);
    if (!client)
    {
        return false;
    }
    jack_client_close(client);
    return true;
}

class SongStreamEndToEnd : public PlayAlongFixture
{
};

TEST_F(SongStreamEndToEnd, AMidiFileReachesTheSessionModelCompleteAndInTimeOrder)
{
    if (!jackServerRuns())
    {
        GTEST_SKIP() << "no JACK server (the test runner starts a paced dummy server)";
    }
    const std::vector<FileNote> kickAndHiHat{
        {0, 4 * kTicksPerQuarter, 42, 70}, // held over the kicks: it ends after them
        {0, 240, 36, 100},
        {2 * kTicksPerQuarter, 2 * kTicksPerQuarter + 240, 36, 101},
        {kChangeTick, kChangeTick + 240, 36, 102},
        {kChangeTick + 2 * kTicksPerQuarter, kChangeTick + 2 * kTicksPerQuarter + 240, 36, 103},
    };
    const std::vector<FileNote> snare{
        {kTicksPerQuarter, kTicksPerQuarter + 120, 38, 90},
        {3 * kTicksPerQuarter, 3 * kTicksPerQuarter + 120, 38, 91},
        {kChangeTick + kTicksPerQuarter, kChangeTick + kTicksPerQuarter + 120, 38, 92},
    };
    const std::vector<FileNote> markers{
        {0, kChangeTick, 4, 1},
        {kChangeTick, kChangeTick + 3 * kTicksPerQuarter, 10, 1},
    };
    const QByteArray file = midiFile({kickAndHiHat, snare, markers});

    KadenzoInterop& bridge = start(QString::fromUtf8(KADENZO_LIBRARY_PATH));
    ASSERT_TRUE(bridge.isLibraryUsable());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return bridge.sender().isReady(); }, 15000)) << "no setupComplete";
    model = std::make_unique<PlayAlongModel>(false, nullptr, Chapter{}, Course{}, Difficulty{}, false,
                                             PlayAlongMode::performance, &bridge.sender(), &clock);
    bridge.setSongModels(model.get(), nullptr, nullptr);
    bridge.sender().sendMidiFile(file);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return model->allNotesReceived(); }, 15000)) << "no sentAllMidi";

    std::vector<FileNote> expected;
    for (const auto* track : {&kickAndHiHat, &snare, &markers})
    {
        expected.insert(expected.end(), track->begin(), track->end());
    }
    const QList<Midi>& events = model->songEvents();
    ASSERT_EQ(events.size(), qsizetype(expected.size()));
    for (qsizetype i = 1; i < events.size(); ++i)
    {
        EXPECT_LE(events[i - 1].timestamp, events[i].timestamp) << "event " << i << " is out of time order";
    }
    QList<std::int64_t> indexes;
    for (const Midi& event : events)
    {
        indexes.append(event.index);
    }
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(std::adjacent_find(indexes.begin(), indexes.end()), indexes.end()) << "repeated identities";
    for (const FileNote& note : expected)
    {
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
    EXPECT_NEAR(model->secondsToBeats(5.0), 9.0, 0.001);

    const QList<Midi>& sections = model->getMidiSections();
    ASSERT_EQ(sections.size(), 2);
    EXPECT_NEAR(sections[1].timestamp, 4.0, 0.001);
    EXPECT_NEAR(sections[1].duration, 3.0, 0.001);
    model->createBarTimestamps(7.0);
    const QList<double> bars = model->barTimestamps();
    const QList<double> expectedBars{0.0, 2.0, 4.0, 7.0};
    ASSERT_EQ(bars.size(), expectedBars.size());
    for (qsizetype i = 0; i < bars.size(); ++i)
    {
        EXPECT_NEAR(bars[i], expectedBars[i], 0.001) << i;
    }
}

} // namespace
} // namespace kadenzo::test

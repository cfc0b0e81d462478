/*
 * Builds small MIDI files in memory, byte by byte, so that the tests know the exact time of what
 * they stream. `midiFile` writes the header and a conductor track with the tempo and metre
 * changes, then one chunk for each list of notes. `notesTrack` turns notes into separate on and
 * off events and sorts them, because the track writer stores the distance from the previous event.
 * `secondsAt` repeats the conductor's tempo change as arithmetic and has to be changed along with
 * it.
 */
#include "test_midi_file.h"

#include <algorithm>

namespace kadenzo::test
{
namespace
{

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
    // Closes the track with an end-of-track event at the last tick, a distance of 0. It has to
    // come before the size is taken, which must include it. As it is added to the stored bytes,
    // this is called once, after the last event.
    QByteArray chunk()
    {
        meta(m_lastTick, 0x2F, {});
        QByteArray result("MTrk");
        const quint32 size = quint32(m_bytes.size());
        // The chunk size is four bytes, highest first.
        for (int shift = 24; shift >= 0; shift -= 8)
        {
            result.append(char((size >> shift) & 0xFF));
        }
        return result + m_bytes;
    }

private:
    // Ticks must not go down from one event to the next, as a variable-length number cannot hold a
    // negative distance.
    void delta(int tick)
    {
        variableLength(tick - m_lastTick);
        m_lastTick = tick;
    }
    // Seven bits go into a byte, the highest group first, with the top bit set on all but the last
    // byte. 480 is 3 * 128 + 96 and becomes 83 60 in hex.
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
    // A stable sort keeps events at the same tick in the order they were added: the first marker's
    // off at the change tick stays ahead of the second marker's on.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick < b.tick; });
    TrackWriter track;
    for (const Event& event : events)
    {
        // 0x99 and 0x89 are note on and note off on channel 10, the drum channel.
        track.channel(event.tick, event.on ? 0x99 : 0x89, event.note.note,
                      event.on ? event.note.velocity : 0);
    }
    return track.chunk();
}

} // namespace

// A second holds 960 ticks up to the change and 480 after it: tick 4320 is 4 + 480 / 480 = 5 s. At
// the change tick itself both formulas give 4 s.
double secondsAt(int tick)
{
    if (tick <= kChangeTick)
    {
        return tick / (2.0 * kTicksPerQuarter);
    }
    return 4.0 + double(tick - kChangeTick) / kTicksPerQuarter;
}

QByteArray midiFile(const std::vector<std::vector<FileNote>>& noteTracks)
{
    TrackWriter conductor;
    conductor.meta(0, 0x51, QByteArray::fromHex("07a120"));             // 500000 µs: 120 bpm
    conductor.meta(0, 0x58, QByteArray::fromHex("04021808"));           // 4/4
    conductor.meta(kChangeTick, 0x51, QByteArray::fromHex("0f4240"));   // 1000000 µs: 60 bpm
    conductor.meta(kChangeTick, 0x58, QByteArray::fromHex("03021808")); // 3/4
    QByteArray file = QByteArray("MThd") + QByteArray::fromHex("00000006") + QByteArray::fromHex("0001");
    // The count includes the conductor track, so three note tracks give 4. The high byte is fixed
    // at 0, which limits a file to 254 note tracks.
    file.append(char(0)).append(char(noteTracks.size() + 1));
    file.append(char(kTicksPerQuarter >> 8)).append(char(kTicksPerQuarter & 0xFF));
    file.append(conductor.chunk());
    for (const auto& notes : noteTracks)
    {
        file.append(notesTrack(notes));
    }
    return file;
}

TestSong testSong()
{
    TestSong song;
    song.kickAndHiHat = {
        {0, 4 * kTicksPerQuarter, 42, 70}, // held over the kicks: it ends after them
        {0, 240, 36, 100},
        {2 * kTicksPerQuarter, 2 * kTicksPerQuarter + 240, 36, 101},
        {kChangeTick, kChangeTick + 240, 36, 102},
        {kChangeTick + 2 * kTicksPerQuarter, kChangeTick + 2 * kTicksPerQuarter + 240, 36, 103},
    };
    song.snare = {
        {kTicksPerQuarter, kTicksPerQuarter + 120, 38, 90},
        {3 * kTicksPerQuarter, 3 * kTicksPerQuarter + 120, 38, 91},
        {kChangeTick + kTicksPerQuarter, kChangeTick + kTicksPerQuarter + 120, 38, 92},
    };
    song.markers = {
        {0, kChangeTick, 4, 1},
        {kChangeTick, kChangeTick + 3 * kTicksPerQuarter, 10, 1},
    };
    return song;
}

} // namespace kadenzo::test

// Writes the test songs' files at build time:
//   make_test_song midi <file>               the 4-bar groove below
//   make_test_song midi-6-8 <file>           the 4-bar 6/8 groove below
//   make_test_song midi-long <file> <bars>   the busy groove below, `bars` long
//   make_test_song wav <file> <seconds> <hz> a soft mono sine, 44.1 kHz, 16 bit
// The build encodes the WAV files to MP3 with lame.
//
// The groove: 120 bpm in 4/4, 480 ticks per quarter; closed hi-hat (42) on
// every eighth, kick (36) on beats 1 and 3, snare (38) on 2 and 4; a verse
// (marker 4, its loop 5) over bars 1-2 and a chorus (marker 10, its loop 11)
// over bars 3-4, all markers with velocity 1.
//
// The 6/8 groove: 120 bpm (a quarter) in 6/8, so a bar of 1.5 s; closed
// hi-hat on every eighth, kick on the first and snare on the fourth eighth;
// no markers.
//
// The busy groove: 120 bpm in 4/4; closed hi-hat on every sixteenth (every
// fourth an open one), kick on 1 and 3, snare on 2 and 4, a crash on each
// bar's first beat; no markers. 15 bars last 30 s.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{

constexpr int kTicksPerQuarter = 480;
constexpr int kBars = 4;
constexpr int kTicksPerBar = 4 * kTicksPerQuarter;

using Bytes = std::vector<std::uint8_t>;

void appendBigEndian(Bytes& out, std::uint32_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
    {
        out.push_back(std::uint8_t((value >> shift) & 0xFF));
    }
}

void appendLittleEndian(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        out.push_back(std::uint8_t((value >> (8 * i)) & 0xFF));
    }
}

struct Event
{
    int tick;
    int order; // note-offs before note-ons at one tick
    Bytes data;
};

Bytes trackChunk(std::vector<Event> events)
{
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b)
                     { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
    Bytes body;
    int last = 0;
    for (const Event& event : events)
    {
        std::uint32_t delta = std::uint32_t(event.tick - last);
        last = event.tick;
        Bytes variable{std::uint8_t(delta & 0x7F)};
        while ((delta >>= 7) > 0)
        {
            variable.insert(variable.begin(), std::uint8_t((delta & 0x7F) | 0x80));
        }
        body.insert(body.end(), variable.begin(), variable.end());
        body.insert(body.end(), event.data.begin(), event.data.end());
    }
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes chunk{'M', 'T', 'r', 'k'};
    appendBigEndian(chunk, std::uint32_t(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

void addNote(std::vector<Event>& events, int tick, int length, int note, int velocity)
{
    events.push_back({tick, 1, {0x99, std::uint8_t(note), std::uint8_t(velocity)}});
    events.push_back({tick + length, 0, {0x89, std::uint8_t(note), 0}});
}

// A format-1 file of `tracks`, played together.
Bytes midiFile(const std::vector<std::vector<Event>>& tracks)
{
    Bytes file{'M', 'T', 'h', 'd'};
    appendBigEndian(file, 6, 4);
    appendBigEndian(file, 1, 2);
    appendBigEndian(file, std::uint32_t(tracks.size()), 2);
    appendBigEndian(file, kTicksPerQuarter, 2);
    for (const std::vector<Event>& track : tracks)
    {
        const Bytes chunk = trackChunk(track);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

Bytes grooveFile()
{
    std::vector<Event> conductor{
        {0, 0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}},       // 500000 µs a quarter: 120 bpm
        {0, 0, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}}, // 4/4
    };
    std::vector<Event> drums;
    for (int bar = 0; bar < kBars; ++bar)
    {
        const int start = bar * kTicksPerBar;
        for (int eighth = 0; eighth < 8; ++eighth)
        {
            addNote(drums, start + eighth * kTicksPerQuarter / 2, 120, 42, 70);
        }
        addNote(drums, start, 240, 36, 100);
        addNote(drums, start + 2 * kTicksPerQuarter, 240, 36, 100);
        addNote(drums, start + kTicksPerQuarter, 120, 38, 90);
        addNote(drums, start + 3 * kTicksPerQuarter, 120, 38, 90);
    }
    std::vector<Event> markers;
    const int half = 2 * kTicksPerBar;
    addNote(markers, 0, half, 4, 1);
    addNote(markers, 0, half, 5, 1);
    addNote(markers, half, half, 10, 1);
    addNote(markers, half, half, 11, 1);

    return midiFile({conductor, drums, markers});
}

Bytes sixEightFile()
{
    constexpr int kTicksPerEighth = kTicksPerQuarter / 2;
    constexpr int kTicksPerSixEightBar = 6 * kTicksPerEighth;
    std::vector<Event> conductor{
        {0, 0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}},       // 120 bpm
        {0, 0, {0xFF, 0x58, 0x04, 0x06, 0x03, 0x24, 0x08}}, // 6/8
    };
    std::vector<Event> drums;
    for (int bar = 0; bar < kBars; ++bar)
    {
        const int start = bar * kTicksPerSixEightBar;
        for (int eighth = 0; eighth < 6; ++eighth)
        {
            addNote(drums, start + eighth * kTicksPerEighth, 120, 42, 70);
        }
        addNote(drums, start, 240, 36, 100);
        addNote(drums, start + 3 * kTicksPerEighth, 120, 38, 90);
    }
    return midiFile({conductor, drums});
}

Bytes busyGrooveFile(int bars)
{
    std::vector<Event> conductor{
        {0, 0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}},       // 120 bpm
        {0, 0, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}}, // 4/4
    };
    std::vector<Event> drums;
    constexpr int kTicksPerSixteenth = kTicksPerQuarter / 4;
    for (int bar = 0; bar < bars; ++bar)
    {
        const int start = bar * kTicksPerBar;
        for (int sixteenth = 0; sixteenth < 16; ++sixteenth)
        {
            addNote(drums, start + sixteenth * kTicksPerSixteenth, 60, sixteenth % 4 == 2 ? 46 : 42,
                    60 + sixteenth * 4);
        }
        addNote(drums, start, 240, 49, 110);
        for (int beat = 0; beat < 4; ++beat)
        {
            addNote(drums, start + beat * kTicksPerQuarter, 120, beat % 2 == 0 ? 36 : 38, 100);
        }
    }
    return midiFile({conductor, drums});
}

Bytes sineWave(double seconds, double hz)
{
    constexpr int kRate = 44100;
    const auto frames = std::uint32_t(seconds * kRate);
    Bytes file{'R', 'I', 'F', 'F'};
    appendLittleEndian(file, 36 + frames * 2, 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    appendLittleEndian(file, 16, 4);
    appendLittleEndian(file, 1, 2); // PCM
    appendLittleEndian(file, 1, 2); // mono
    appendLittleEndian(file, kRate, 4);
    appendLittleEndian(file, kRate * 2, 4);
    appendLittleEndian(file, 2, 2);
    appendLittleEndian(file, 16, 2);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    appendLittleEndian(file, frames * 2, 4);
    const double pi = std::acos(-1.0);
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        // Fades of 10 ms at both ends, so the loop has no click.
        const double fade = std::min({1.0, i / 441.0, (frames - i) / 441.0});
        const double sample = 0.2 * fade * std::sin(2.0 * pi * hz * i / kRate);
        appendLittleEndian(file, std::uint32_t(std::uint16_t(std::int16_t(std::lround(sample * 32767.0)))),
                           2);
    }
    return file;
}

bool write(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string kind = argc > 2 ? argv[1] : "";
    if (kind == "midi" && argc == 3)
    {
        return write(argv[2], grooveFile()) ? 0 : 1;
    }
    if (kind == "midi-6-8" && argc == 3)
    {
        return write(argv[2], sixEightFile()) ? 0 : 1;
    }
    if (kind == "midi-long" && argc == 4 && std::atoi(argv[3]) > 0)
    {
        return write(argv[2], busyGrooveFile(std::atoi(argv[3]))) ? 0 : 1;
    }
    if (kind == "wav" && argc == 5)
    {
        return write(argv[2], sineWave(std::atof(argv[3]), std::atof(argv[4]))) ? 0 : 1;
    }
    std::fprintf(
        stderr,
        "usage: make_test_song midi|midi-6-8 <file> | midi-long <file> <bars> | wav <file> <seconds> <hz>\n");
    return 2;
}

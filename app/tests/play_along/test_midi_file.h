#pragma once

#include <QByteArray>

#include <vector>

namespace kadenzo::test
{

// A standard MIDI file of the tests' own: a conductor track (120 bpm in
// 4/4, then 60 bpm in 3/4 from 4 s) and note tracks on the drum channel.
constexpr int kTicksPerQuarter = 480;
// The tempo falls from 120 to 60 bpm, and 4/4 becomes 3/4, at this tick (4 s).
constexpr int kChangeTick = 8 * kTicksPerQuarter;

// Song seconds of a tick.
double secondsAt(int tick);

struct FileNote
{
    int onTick;
    int offTick;
    int note;
    int velocity;
};

QByteArray midiFile(const std::vector<std::vector<FileNote>>& noteTracks);

// The song both end-to-end tests stream: kick and hi-hat, snare, and two
// section markers.
struct TestSong
{
    std::vector<FileNote> kickAndHiHat;
    std::vector<FileNote> snare;
    std::vector<FileNote> markers;
    QByteArray file() const { return midiFile({kickAndHiHat, snare, markers}); }
};
TestSong testSong();

} // namespace kadenzo::test

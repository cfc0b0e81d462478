#pragma once

// How fast the library plays a song, measured against the audio server's
// own clock rather than the wall clock: on a busy machine the server runs
// fewer periods per second, and the song with them. UI thread.
#include <cstddef>
#include <functional>

namespace kadenzo::test
{

struct SongRate
{
    // Song seconds per second of the server's audio: the least-squares
    // slope of the position reports (the first two left out while the
    // player settles), 0 with fewer than three reports.
    double rate = 0.0;
    std::size_t reports = 0;
    // The first and last position reported.
    double from = 0.0;
    double to = 0.0;
    // Whether the server ran `audioSeconds` before the time-out.
    bool completed = false;
};

// Runs the event loop while the server's clock (`audioClock`, in seconds)
// advances by `audioSeconds`, pairing the position of every
// "musicTimeUpdated" the library posts with that clock's reading at the
// moment of the post, on the library's thread (see LibraryPostObserver): the
// UI thread receives the reports too late on a busy machine to pair them
// there. `audioClock` is called on that thread too.
SongRate measureSongRate(const std::function<double()>& audioClock, double audioSeconds,
                         int timeoutMs = 60000);

} // namespace kadenzo::test

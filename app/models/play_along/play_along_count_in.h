#pragma once

#include <QList>

#include <optional>

namespace kadenzo
{

struct PlayAlongDriverContext;

// A play-along session's count-in: the beats of the signature in force, a
// click on each (a higher one on the first), then the song. The metronome
// sounds through it and is muted again after when it was muted before.
// UI thread.
class PlayAlongCountIn
{
public:
    explicit PlayAlongCountIn(const PlayAlongDriverContext& context);

    // What a beat came to.
    enum class Beat
    {
        counted, // a beat clicked, or none was due yet
        paused,  // the song was paused: the count-in stopped
        done,    // the last beat went by: the song plays
    };

    bool isCountingIn() const { return m_countingIn; }

    void start();
    void stop();
    // At each frame of the count-in, `nowMs` the ticker's time. After
    // Beat::paused the caller puts the clock back, then calls
    // restoreMetronome().
    Beat beat(double nowMs);
    void restoreMetronome();

private:
    const PlayAlongDriverContext& m_ctx;
    bool m_countingIn = false;
    int m_beatIndex = -1;
    std::optional<QList<int>> m_beats;
    int m_beatInterval = 0;
    std::optional<double> m_lastBeatMs;
    int m_countInDenominator = 4;
    bool m_metronomeWasMuted = false;
};

} // namespace kadenzo

#pragma once

#include "models/enums/play_along/play_along_mode.h"
#include "models/state/state_model.h"

#include <QString>
#include <QVector>

#include <memory>
#include <optional>

namespace kadenzo
{

class ActivityTrackingHandler;
class Clock;
class ClockTimer;
class CourseModel;
class KadenzoInteropSender;
class PlayAlongModel;
class PlaybackModel;
class SensorsModel;

// The song clock of a play-along session: the position and length the
// native library reports every 200 ms while the song plays, the section it
// loops over, a seek flag and the count-in the session driver publishes. It
// sees a loop wrap and hands it to loop scoring. UI thread only.
class DurationModel : public StateModel
{
public:
    // `sender` reaches the native song player (none: nothing is sent).
    explicit DurationModel(PlayAlongMode mode = PlayAlongMode::performance,
                           KadenzoInteropSender* sender = nullptr, Clock* clock = nullptr);
    ~DurationModel() override;

    virtual double position() const { return m_position; }
    double duration() const { return m_duration; }
    std::optional<double> loopStart() const { return m_loopStart; }
    std::optional<double> loopLength() const { return m_loopLength; }
    PlayAlongMode mode() const { return m_mode; }
    bool isSeeking() const { return m_seeking; }
    std::optional<int> countInBeat() const { return m_countInBeat; }
    std::optional<int> countInBeats() const { return m_countInBeats; }
    std::optional<int> countInDenominator() const { return m_countInDenominator; }

    // The session loader's loop from the start of a chosen section.
    void setLoopStart(double start) { m_loopStart = start; }
    // Seeks to that position.
    virtual void updateProgress(double position);
    // Moves to the start of the bar and remembers what is replayed.
    virtual void pausePressed(PlayAlongModel* playAlong);
    // Position, length, section start and section length, in seconds. Any
    // of the models may be absent.
    virtual void timeUpdated(const QVector<double>& values, ActivityTrackingHandler* tracking,
                             PlayAlongModel* playAlong, PlaybackModel* playback, SensorsModel* sensors,
                             CourseModel* course);
    void updateCountdown(std::optional<int> beat, std::optional<int> beats, std::optional<int> denominator);
    // The song fraction the driver's clock shows during a count-in.
    double getCurrentCountdownProgress(double userBpm, double songBpm) const;
    // Back to 0 without a section; does not notify.
    void reset();
    QString currentTimeFormatted() const;
    QString timeRemainingFormatted() const;

    // "mm:ss", truncated to whole seconds.
    static QString formatTime(double seconds);

private:
    // The guided-practice advance at a loop wrap after a passed loop.
    void leavePassedLoop(ActivityTrackingHandler* tracking, PlayAlongModel* playAlong,
                         PlaybackModel* playback, SensorsModel* sensors, CourseModel* course);
    bool hasListeners() const;

    PlayAlongMode m_mode;
    double m_position = 0.0;
    double m_duration = 0.0;
    std::optional<double> m_loopStart;
    std::optional<double> m_loopLength;
    bool m_seeking = false;
    std::optional<int> m_countInBeat;
    std::optional<int> m_countInBeats;
    std::optional<int> m_countInDenominator;
    std::unique_ptr<ClockTimer> m_resumeTimer;
    KadenzoInteropSender* m_sender;
    Clock& m_clock;
};

} // namespace kadenzo

/*
 * Tracks the song position and turns the library's position reports into loop handling. Reports
 * enter through timeUpdated, which compares the new position with the stored one: a jump back
 * within a section completes the loop, and a passed loop goes on to leavePassedLoop, which pauses,
 * moves to the loop's end and schedules playback again. Seeks change m_position at once and raise
 * m_seeking, which stays up until an ordinary report or reset clears it.
 */
#include "models/state/duration_model.h"

#include "models/state/course_model.h"
#include "models/state/guided_practice_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/clock/clock.h"
#include "services/kadenzo_interop_sender.h"

#include <QMetaMethod>
#include <QPointer>

#include <cmath>

namespace kadenzo
{
namespace
{

constexpr double kWrapThreshold = 0.1; // a jump back this large is a loop wrap
constexpr double kBarTolerance = 0.01;
// After a passed loop the next one starts with a count-in this much later.
constexpr std::chrono::milliseconds kResumeDelay{4500};

} // namespace

DurationModel::DurationModel(PlayAlongMode mode, KadenzoInteropSender* sender, Clock* clock)
    : m_mode(mode), m_sender(sender), m_clock(clockOrSystem(clock))
{
}

// Defaulted here because the header only forward-declares ClockTimer, and unique_ptr needs the
// complete type to destroy m_resumeTimer.
DurationModel::~DurationModel() = default;

void DurationModel::updateProgress(double position)
{
    m_position = position;
    m_seeking = true;
    if (m_sender)
    {
        m_sender->setSongPosition(position);
    }
    notifyListeners();
}

void DurationModel::pausePressed(PlayAlongModel* playAlong)
{
    if (!playAlong)
    {
        return;
    }
    const double paused = m_position;
    double snapped = 0.0;
    for (const double barStart : playAlong->barTimestamps())
    {
        // The last bar that passes wins, so the timestamps must ascend. With bars at 0, 2 and 4, a
        // pause at 3.5 snaps to 2, while 3.995 snaps to 4 because it lies within the tolerance. A
        // position before the first bar gives 0.
        if (paused >= barStart - kBarTolerance)
        {
            snapped = barStart;
        }
    }
    m_position = snapped;
    const GuidedPracticeModel* guided = playAlong->guidedPracticeModel();
    const std::optional<Midi>& section = playAlong->selectedSection();
    if (guided && section && guided->advancing())
    {
        // A passed loop is being left: on to its end, where the next begins.
        m_position = section->timestamp + section->duration;
    }
    playAlong->setReplayRange(m_position, paused);
    m_seeking = true;
    if (m_sender)
    {
        m_sender->setSongPosition(m_position);
    }
    notifyListeners();
}

void DurationModel::timeUpdated(const QVector<double>& values, ActivityTrackingHandler* tracking,
                                PlayAlongModel* playAlong, PlaybackModel* playback, SensorsModel* sensors,
                                CourseModel* course)
{
    if (values.size() < 4)
    {
        return;
    }
    const double p = values.at(0);
    const double d = values.at(1);
    const double s = values.at(2);
    const double l = values.at(3);
    const double previous = m_position;
    const bool sectionSet = s != 0.0 || l != 0.0;
    bool leftPassedLoop = false;
    if (sectionSet)
    {
        // m_loopStart still holds the earlier section here, so the first report with a section
        // completes no loop unless setLoopStart ran before. Going from 12.0 to 8.0 is a wrap; from
        // 12.0 to 11.95 is not.
        if (m_loopStart && p < previous - kWrapThreshold && playAlong)
        {
            playAlong->onLoopComplete();
            GuidedPracticeModel* guided = playAlong->guidedPracticeModel();
            if (guided && guided->loopPassed())
            {
                leavePassedLoop(tracking, playAlong, playback, sensors, course);
                leftPassedLoop = true;
            }
        }
        m_loopStart = s;
        m_loopLength = l;
    }
    else
    {
        m_loopStart.reset();
        m_loopLength.reset();
    }
    m_duration = d;
    if (leftPassedLoop)
    {
        // The clock stays where the advance moved it (the passed loop's end,
        // where the next loop resumes) rather than at the wrapped position
        // the library reported before it paused; the seek is still pending.
        notifyListeners();
        return;
    }
    m_position = p;
    if (m_mode == PlayAlongMode::practice && p >= d)
    {
        m_position = 0.0;
    }
    m_seeking = false;
    notifyListeners();
    // Unlike the loop check above, this needs no earlier section, so notes also reset on the first
    // report of a section that lies well before the old position.
    if (sectionSet && previous > p + kWrapThreshold && playAlong)
    {
        playAlong->resetNotes(p);
    }
}

void DurationModel::leavePassedLoop(ActivityTrackingHandler* tracking, PlayAlongModel* playAlong,
                                    PlaybackModel* playback, SensorsModel* sensors, CourseModel* course)
{
    GuidedPracticeModel& guided = *playAlong->guidedPracticeModel();
    guided.setLoopPassed(false);
    // Must be set before pausePressed(playAlong) below, which reads it to move to the section's
    // end; otherwise the clock would stay at the start of a bar.
    guided.setAdvancing(true);
    const QList<ChapterLoop>& loops = guided.loops();
    std::optional<ChapterLoop> next;
    if (!loops.isEmpty())
    {
        next = loops.size() >= 2 ? loops.at(1) : loops.constFirst();
    }
    if (tracking)
    {
        tracking->markCurrentLoopCompleted();
        if (next && sensors && course)
        {
            tracking->startLoopActivityTracking(playAlong->validNoteHits(), sensors, course, *next);
        }
    }
    if (playback)
    {
        playback->pausePressed();
    }
    pausePressed(playAlong);
    // The screen may close meanwhile; the models are then gone or unheard.
    m_resumeTimer = m_clock.singleShot(
        kResumeDelay,
        [this, session = QPointer<PlayAlongModel>(playAlong), transport = QPointer<PlaybackModel>(playback)]()
        {
            // m_position is read when the timer fires, so a seek made during the wait decides
            // where playback starts.
            if (hasListeners() && session && transport)
            {
                transport->playPressed(session, m_position);
            }
        });
}

bool DurationModel::hasListeners() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&StateModel::changed));
}

void DurationModel::updateCountdown(std::optional<int> beat, std::optional<int> beats,
                                    std::optional<int> denominator)
{
    m_countInBeat = beat;
    m_countInBeats = beats;
    m_countInDenominator = denominator;
    notifyListeners();
}

// Winds the position back by the beats still to count, then divides by the song length. userBpm
// cancels out, leaving (beats - beat) * factor * 60 / songBpm seconds. At position 10 of 120, beat
// 1 of 4 and songBpm 120, that is 1.5 seconds, giving 8.5 / 120, about 0.071.
double DurationModel::getCurrentCountdownProgress(double userBpm, double songBpm) const
{
    if (m_duration == 0.0)
    {
        return 0.0;
    }
    const int beats = m_countInBeats.value_or(4);
    const int beat = m_countInBeat.value_or(beats);
    const double factor = m_countInDenominator == 8 ? 1.5 : 1.0;
    const double result =
        (m_position - (beats - beat) * factor / userBpm * 60.0 * userBpm / songBpm) / m_duration;
    // Capped at 1 but not at 0, so a count-in near the song's start yields a negative fraction.
    // NaN fails the comparison and is passed through.
    return result < 1.0 || std::isnan(result) ? result : 1.0;
}

void DurationModel::reset()
{
    m_position = 0.0;
    m_seeking = false;
    m_loopStart.reset();
    m_loopLength.reset();
    m_countInBeat.reset();
    m_countInBeats.reset();
    m_countInDenominator.reset();
    if (m_sender)
    {
        m_sender->setSongPosition(0.0);
    }
}

QString DurationModel::formatTime(double seconds)
{
    const auto whole = static_cast<long long>(std::trunc(seconds));
    const long long minutes = whole / 60;
    const long long rest = whole - 60 * minutes;
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
}

QString DurationModel::currentTimeFormatted() const
{
    return formatTime(m_position - m_loopStart.value_or(0.0));
}

QString DurationModel::timeRemainingFormatted() const
{
    // Inside a section both times are relative to it: with start 30, length 8 and position 33, the
    // elapsed time is "00:03" and the remaining time "-00:05".
    const double span = m_loopLength.value_or(m_duration);
    return QStringLiteral("-") + formatTime(span - (m_position - m_loopStart.value_or(0.0)));
}

} // namespace kadenzo

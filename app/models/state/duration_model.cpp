#include "models/state/duration_model.h"

#include "models/state/play_along_model.h"
#include "services/clock/clock.h"
#include "services/kadenzo_interop_sender.h"

#include <cmath>

namespace kadenzo
{
namespace
{

constexpr double kWrapThreshold = 0.1; // a jump back this large is a loop wrap
constexpr double kBarTolerance = 0.01;

} // namespace

DurationModel::DurationModel(PlayAlongMode mode, KadenzoInteropSender* sender, Clock* clock)
    : m_mode(mode), m_sender(sender), m_clock(clock ? *clock : systemClock())
{
}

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
        if (paused >= barStart - kBarTolerance)
        {
            snapped = barStart;
        }
    }
    m_position = snapped;
    playAlong->setReplayRange(m_position, paused);
    m_seeking = true;
    if (m_sender)
    {
        m_sender->setSongPosition(m_position);
    }
    notifyListeners();
}

void DurationModel::timeUpdated(const QVector<double>& values, ActivityTrackingHandler*,
                                PlayAlongModel* playAlong, PlaybackModel*, SensorsModel*, CourseModel*)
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
    if (sectionSet)
    {
        if (m_loopStart && p < previous - kWrapThreshold && playAlong)
        {
            playAlong->onLoopComplete();
        }
        m_loopStart = s;
        m_loopLength = l;
    }
    else
    {
        m_loopStart.reset();
        m_loopLength.reset();
    }
    m_position = p;
    m_duration = d;
    if (m_mode == PlayAlongMode::practice && p >= d)
    {
        m_position = 0.0;
    }
    m_seeking = false;
    notifyListeners();
    if (sectionSet && previous > p + kWrapThreshold && playAlong)
    {
        playAlong->resetNotes(p);
    }
}

void DurationModel::updateCountdown(std::optional<int> beat, std::optional<int> beats,
                                    std::optional<int> denominator)
{
    m_countInBeat = beat;
    m_countInBeats = beats;
    m_countInDenominator = denominator;
    notifyListeners();
}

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
    const double span = m_loopLength.value_or(m_duration);
    return QStringLiteral("-") + formatTime(span - (m_position - m_loopStart.value_or(0.0)));
}

} // namespace kadenzo

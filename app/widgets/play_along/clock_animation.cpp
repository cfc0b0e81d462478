/*
 * Runs a value between 0 and 1 by working it out from the clock on demand, while a chain of
 * single-shot ticks only announces the changes. A run is described by its start value, target and
 * start time; at rest, the start value is the value itself. Each tick schedules the next until the
 * target is reached.
 */
#include "widgets/play_along/clock_animation.h"

#include "services/clock/clock.h"

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{
constexpr std::chrono::milliseconds kFrame{16};
}

ClockAnimation::ClockAnimation(Clock& clock, std::chrono::milliseconds duration, QObject* parent)
    : QObject(parent), m_clock(clock), m_duration(duration)
{
}

// Defined here because deleting m_tick needs the full ClockTimer type, which the header only
// declares.
ClockAnimation::~ClockAnimation() = default;

double ClockAnimation::elapsedFraction() const
{
    // Without a duration a run counts as finished at once, which also avoids dividing by zero.
    if (m_duration.count() <= 0)
    {
        return 1.0;
    }
    const double elapsed = double(m_clock.now().toMSecsSinceEpoch() - m_startMs);
    return std::max(0.0, elapsed / double(m_duration.count()));
}

double ClockAnimation::value() const
{
    if (!isAnimating())
    {
        return m_from;
    }
    const double step = elapsedFraction();
    if (m_repeat)
    {
        // Only the part of the current round counts: 2.3 rounds give 0.3.
        return std::fmod(step, 1.0);
    }
    // A run covers the distance left at the full rate.
    const double v = m_target > m_from ? m_from + step : m_from - step;
    // With a duration of 400 ms, a run from 0.25 towards 1 stands at 0.25 + 100 / 400 = 0.5 after
    // 100 ms.
    return std::clamp(v, 0.0, 1.0);
}

void ClockAnimation::forward()
{
    m_repeat = false;
    run(1.0);
}

void ClockAnimation::reverse()
{
    m_repeat = false;
    run(0.0);
}

void ClockAnimation::repeat()
{
    m_repeat = true;
    m_from = 0.0;
    m_target = 1.0;
    m_startMs = m_clock.now().toMSecsSinceEpoch();
    m_status = Status::forward;
    emit statusChanged(m_status);
    scheduleTick();
    emit valueChanged();
}

void ClockAnimation::run(double target)
{
    // Read before the run's fields are overwritten, since value() depends on them. Reversing at
    // 0.6 therefore starts from 0.6 and takes 60% of the duration.
    const double current = value();
    m_from = current;
    m_target = target;
    m_startMs = m_clock.now().toMSecsSinceEpoch();
    if (current == target)
    {
        m_tick.reset();
        const Status rest = target == 1.0 ? Status::completed : Status::dismissed;
        if (m_status != rest)
        {
            m_status = rest;
            emit statusChanged(m_status);
        }
        return;
    }
    m_status = target == 1.0 ? Status::forward : Status::reverse;
    emit statusChanged(m_status);
    scheduleTick();
}

void ClockAnimation::stop()
{
    // Taken while the status and m_repeat still describe the run, because value() reads both.
    m_from = value();
    m_repeat = false;
    m_tick.reset();
    if (isAnimating())
    {
        // Stopped mid-way it rests where it is.
        m_status = m_from >= 1.0 ? Status::completed : Status::dismissed;
        emit statusChanged(m_status);
    }
}

void ClockAnimation::setValue(double value)
{
    m_repeat = false;
    m_tick.reset();
    m_from = std::clamp(value, 0.0, 1.0);
    const Status rest = m_from >= 1.0 ? Status::completed : Status::dismissed;
    if (m_status != rest)
    {
        m_status = rest;
        emit statusChanged(m_status);
    }
    emit valueChanged();
}

void ClockAnimation::scheduleTick()
{
    std::chrono::milliseconds delay = kFrame;
    if (!m_repeat)
    {
        // The last frame lands on the end exactly.
        const double total = std::abs(m_target - m_from) * double(m_duration.count());
        const double left = total - double(m_clock.now().toMSecsSinceEpoch() - m_startMs);
        // With 4 ms left the delay is 4 rather than 16, and it is never below 1.
        delay = std::chrono::milliseconds(std::clamp<qint64>(qint64(std::ceil(left)), 1, kFrame.count()));
    }
    m_tick = m_clock.singleShot(delay, [this]() { tick(); });
}

void ClockAnimation::tick()
{
    if (!isAnimating())
    {
        return;
    }
    if (m_repeat)
    {
        scheduleTick();
        emit valueChanged();
        return;
    }
    const double v = value();
    // The exact comparison works because value() clamps to 0 or 1, which is the target itself once
    // the time is up.
    if (v != m_target)
    {
        // Scheduled before the signal, so that a slot calling stop() drops this tick as well.
        scheduleTick();
        emit valueChanged();
        return;
    }
    m_from = m_target;
    m_tick.reset();
    m_status = m_target == 1.0 ? Status::completed : Status::dismissed;
    emit valueChanged();
    emit statusChanged(m_status);
}

} // namespace kadenzo

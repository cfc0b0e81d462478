/*
 * Moves a value between 0 and 1 in a straight line, one step per ticker frame. The public run
 * methods all lead to run(), which records start value, target, start time and length; tick() then
 * works the value out from elapsed time, so a late or skipped frame does not lengthen the run. The
 * last tick and a run with nothing to cover both end in finish(), which sets the closing status by
 * direction.
 */
#include "services/clock/animation_controller.h"

#include "services/clock/frame_ticker.h"

#include <algorithm>
#include <cmath>

namespace kadenzo
{

AnimationController::AnimationController(std::chrono::milliseconds duration, FrameTicker* ticker,
                                         QObject* parent)
    : QObject(parent), m_ownTicker(ticker ? nullptr : createAnimationFrameTicker()),
      m_ticker(ticker ? ticker : m_ownTicker.get()), m_duration(duration)
{
    connect(m_ticker, &FrameTicker::frame, this, &AnimationController::tick);
}

AnimationController::~AnimationController() = default;

void AnimationController::forward()
{
    animateTo(1.0);
}

void AnimationController::reverse()
{
    animateBack(0.0);
}

void AnimationController::animateTo(double target, std::optional<std::chrono::milliseconds> duration)
{
    target = std::clamp(target, 0.0, 1.0);
    // From 0.25 to 1 with a duration of 200 ms the run takes 150 ms; a given duration is used
    // whole, whatever the distance.
    const double ms =
        duration ? double(duration->count()) : double(m_duration.count()) * std::abs(target - m_value);
    run(target, ms, true);
}

void AnimationController::animateBack(double target, std::optional<std::chrono::milliseconds> duration)
{
    target = std::clamp(target, 0.0, 1.0);
    const double ms =
        duration ? double(duration->count()) : double(reverseDuration().count()) * std::abs(target - m_value);
    run(target, ms, false);
}

void AnimationController::run(double target, double durationMs, bool forwards)
{
    m_forwards = forwards;
    m_from = m_value;
    m_to = target;
    m_runMs = durationMs;
    m_startMs = m_ticker->nowMs();
    // Lands at once. This also keeps a zero length away from the division in tick().
    if (durationMs <= 0.0 || m_from == m_to)
    {
        m_running = false;
        if (m_value != target)
        {
            m_value = target;
            emit valueChanged(m_value);
        }
        finish();
        return;
    }
    m_running = true;
    setStatus(forwards ? Status::forward : Status::reverse);
    m_ticker->start();
}

void AnimationController::tick()
{
    // A shared ticker also sends frames while this controller stands still.
    if (!m_running)
    {
        return;
    }
    const double t = std::clamp((m_ticker->nowMs() - m_startMs) / m_runMs, 0.0, 1.0);
    m_value = t >= 1.0 ? m_to : m_from + (m_to - m_from) * t;
    // Cleared before the signal: a listener that starts a new run sets it again, and finish() is
    // then skipped for the old one.
    if (t >= 1.0)
    {
        m_running = false;
    }
    emit valueChanged(m_value);
    if (!m_running)
    {
        finish();
    }
}

void AnimationController::finish()
{
    // An injected ticker keeps running, since others may depend on its frames.
    if (m_ownTicker)
    {
        m_ownTicker->stop();
    }
    setStatus(m_forwards ? Status::completed : Status::dismissed);
}

void AnimationController::setValue(double value)
{
    value = std::clamp(value, 0.0, 1.0);
    stop();
    const bool changed = value != m_value;
    m_value = value;
    if (changed)
    {
        emit valueChanged(m_value);
    }
    if (value == 0.0)
    {
        setStatus(Status::dismissed);
    }
    else if (value == 1.0)
    {
        setStatus(Status::completed);
    }
    else
    {
        setStatus(m_forwards ? Status::forward : Status::reverse);
    }
}

void AnimationController::stop()
{
    m_running = false;
    if (m_ownTicker)
    {
        m_ownTicker->stop();
    }
}

void AnimationController::setStatus(Status status)
{
    if (status != m_status)
    {
        m_status = status;
        emit statusChanged(status);
    }
}

} // namespace kadenzo

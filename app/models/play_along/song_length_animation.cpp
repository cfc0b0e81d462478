/*
 * Computes the song position from a start value, start time and span instead of adding up frame
 * steps, so a late frame loses nothing. forward() and animateTo() set up a run, tick() stores its
 * progress and ends it, and valueAt() reads it without changing anything.
 */
#include "models/play_along/song_length_animation.h"

#include <algorithm>
#include <cmath>

namespace kadenzo
{

void SongLengthAnimation::setValue(double value)
{
    m_animating = false;
    m_value = std::clamp(value, 0.0, 1.0);
}

void SongLengthAnimation::stop(double nowMs)
{
    if (m_animating)
    {
        // Must come before the flag is cleared: valueAt() returns the stored value once nothing
        // runs.
        m_value = valueAt(nowMs);
        m_animating = false;
    }
}

void SongLengthAnimation::forward(double from, double nowMs)
{
    m_value = std::clamp(from, 0.0, 1.0);
    m_from = m_value;
    m_target = 1.0;
    m_curve = Curve::linear;
    m_startMs = nowMs;
    // Only the remaining range is timed: a run length of 200000 ms from 0.25 takes 150000 ms.
    m_spanMs = double(m_runLengthMs) * (1.0 - m_value);
    m_animating = m_spanMs > 0.0;
    if (!m_animating)
    {
        m_value = 1.0;
    }
}

void SongLengthAnimation::animateTo(double target, Curve curve, double nowMs)
{
    m_from = m_value;
    m_target = std::clamp(target, 0.0, 1.0);
    m_curve = curve;
    m_startMs = nowMs;
    m_spanMs = double(m_runLengthMs);
    // A zero span never runs, which keeps valueAt() from dividing by zero.
    m_animating = m_spanMs > 0.0 && m_from != m_target;
    if (!m_animating)
    {
        m_value = m_target;
    }
}

double SongLengthAnimation::valueAt(double nowMs) const
{
    if (!m_animating)
    {
        return m_value;
    }
    const double t = std::clamp((nowMs - m_startMs) / m_spanMs, 0.0, 1.0);
    const double eased = m_curve == Curve::linear ? t : easeInOutExpo(t);
    return m_from + (m_target - m_from) * eased;
}

bool SongLengthAnimation::tick(double nowMs)
{
    if (!m_animating)
    {
        return false;
    }
    m_value = valueAt(nowMs);
    if (nowMs - m_startMs >= m_spanMs)
    {
        // Lands exactly on the target, free of rounding.
        m_value = m_target;
        m_animating = false;
        return true;
    }
    return false;
}

double SongLengthAnimation::easeInOutExpo(double t)
{
    if (t <= 0.0)
    {
        return 0.0;
    }
    if (t >= 1.0)
    {
        return 1.0;
    }
    // The halves mirror each other: 0.25 gives 0.015625 and 0.75 gives 0.984375.
    return t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0 : (2.0 - std::pow(2.0, -20.0 * t + 10.0)) / 2.0;
}

} // namespace kadenzo

#pragma once

#include "services/clock/frame_ticker.h"
#include "support/manual_clock.h"

#include <limits>

namespace kadenzo::test
{

// Frames on a manual clock: advance() steps the clock 1 ms at a time (its
// due actions run) and, while started, sends a frame whenever a frame
// period has passed since the last one (the first at once).
class ManualFrameTicker : public FrameTicker
{
public:
    ManualFrameTicker(ManualClock& clock, int periodMs = 16) : m_clock(clock), m_period(periodMs) {}

    double nowMs() const override { return m_now; }
    void start() override
    {
        if (!m_active)
        {
            m_active = true;
            m_lastFrame = -std::numeric_limits<double>::infinity();
        }
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    void advance(int ms)
    {
        for (int i = 0; i < ms; ++i)
        {
            m_now += 1.0;
            m_clock.advance(1);
            if (m_active && m_now - m_lastFrame >= m_period)
            {
                m_lastFrame = m_now;
                emit frame();
            }
        }
    }

private:
    ManualClock& m_clock;
    int m_period;
    bool m_active = false;
    double m_now = 0.0;
    double m_lastFrame = 0.0;
};

} // namespace kadenzo::test

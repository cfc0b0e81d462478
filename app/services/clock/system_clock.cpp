/*
 * Provides the real clock, one instance for the whole process, and one-shot actions on it. Each
 * handle holds its QTimer as a member, so destroying the handle stops the timer and drops the
 * action with it.
 */
#include "services/clock/clock.h"

#include <QTimer>

namespace kadenzo
{
namespace
{

class QtClockTimer : public ClockTimer
{
public:
    QtClockTimer(std::chrono::milliseconds delay, std::function<void()> action)
    {
        m_timer.setSingleShot(true);
        // Qt's default coarse timers may miss the delay by some percent.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.callOnTimeout(std::move(action));
        m_timer.start(delay);
    }

private:
    QTimer m_timer;
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }

    std::unique_ptr<ClockTimer> singleShot(std::chrono::milliseconds delay,
                                           std::function<void()> action) override
    {
        return std::make_unique<QtClockTimer>(delay, std::move(action));
    }
};

} // namespace

Clock& systemClock()
{
    static SystemClock clock;
    return clock;
}

Clock& clockOrSystem(Clock* clock)
{
    return clock ? *clock : systemClock();
}

} // namespace kadenzo

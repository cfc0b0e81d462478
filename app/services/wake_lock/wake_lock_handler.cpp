/*
 * Turns a stream of activity reports into a held wake lock with two timers. An accepted report
 * enables the lock, starts the retoggle timer if none runs and replaces the release timer. The
 * retoggle timer starts itself again each time until release() cancels it.
 */
#include "services/wake_lock/wake_lock_handler.h"

#include "services/clock/clock.h"
#include "services/wake_lock/wake_lock.h"

namespace kadenzo
{

WakeLockHandler::WakeLockHandler(WakeLock& lock, Clock& clock) : m_lock(lock), m_timers(clock) {}

WakeLockHandler::~WakeLockHandler() = default;

void WakeLockHandler::updateWakeLock()
{
    const QDateTime now = m_timers.clock().now();
    // Stored ahead of the throttle check because release() measures from this time.
    m_lastReport = now;
    if (m_nextAllowed && now <= *m_nextAllowed)
    {
        return;
    }
    m_lock.enable();
    if (!m_retoggle)
    {
        startRetoggle();
    }
    if (m_release)
    {
        m_timers.cancel(*m_release);
    }
    m_nextAllowed = now.addMSecs(kThrottleMs);
    m_release = m_timers.start(kReleaseMs, [this]() { release(); });
}

void WakeLockHandler::startRetoggle()
{
    m_retoggle = m_timers.start(kRetoggleMs,
                                [this]()
                                {
                                    // Some screen savers forget an old inhibition.
                                    if (m_lock.enabled())
                                    {
                                        m_lock.disable();
                                        m_lock.enable();
                                    }
                                    startRetoggle();
                                });
}

void WakeLockHandler::release()
{
    // This timer has just fired, so its id must not be cancelled later.
    m_release.reset();
    // Reports ignored by the throttle still count as playing.
    const qint64 sinceLast = m_lastReport.msecsTo(m_timers.clock().now());
    // With reports at 0 s (accepted) and 50 s (ignored), the timer fires at 600 s, finds 550 s
    // elapsed and waits 50 s more.
    if (sinceLast < kReleaseMs)
    {
        m_release = m_timers.start(int(kReleaseMs - sinceLast), [this]() { release(); });
        return;
    }
    if (m_retoggle)
    {
        m_timers.cancel(*m_retoggle);
        m_retoggle.reset();
    }
    m_nextAllowed.reset();
    m_lock.disable();
}

} // namespace kadenzo

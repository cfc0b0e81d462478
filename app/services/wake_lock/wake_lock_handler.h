#pragma once

#include "services/clock/timer_set.h"

#include <QDateTime>

#include <memory>
#include <optional>

namespace kadenzo
{

class Clock;
class WakeLock;

// Keeps the display awake while the user plays: each report of activity
// switches the wake lock on and (re)starts a ten-minute release; reports
// within a minute of the last accepted one are ignored, since notes arrive
// many times a second. The release waits until ten minutes have passed
// since the latest report, ignored ones included. While the lock is held it
// is switched off and on again every 20 s. UI thread only; the timers fire there too.
class WakeLockHandler
{
public:
    static constexpr int kThrottleMs = 60 * 1000;
    static constexpr int kRetoggleMs = 20 * 1000;
    static constexpr int kReleaseMs = 600 * 1000;

    WakeLockHandler(WakeLock& lock, Clock& clock);
    ~WakeLockHandler();

    // Reports activity; returns at once.
    void updateWakeLock();

    bool retoggling() const { return m_retoggle.has_value(); }
    bool releasePending() const { return m_release.has_value(); }

private:
    void startRetoggle();
    void release();

    WakeLock& m_lock;
    TimerSet m_timers;
    std::optional<quint64> m_release;
    std::optional<quint64> m_retoggle;
    std::optional<QDateTime> m_nextAllowed;
    QDateTime m_lastReport;
};

} // namespace kadenzo

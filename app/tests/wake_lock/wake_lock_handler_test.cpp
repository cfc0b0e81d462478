// The display wake lock's handler on an injected clock and a recording lock.
#include "services/wake_lock/wake_lock.h"
#include "services/wake_lock/wake_lock_handler.h"
#include "support/manual_clock.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Records each change of state with the clock's time in seconds.
class RecordingLock : public WakeLock
{
public:
    explicit RecordingLock(ManualClock& clock) : m_clock(clock) {}

    void enable() override
    {
        // Tested before m_on changes, so the call that switches the lock on is not counted. An
        // enable that follows a disable is not counted either, which keeps the 20 s retoggles out
        // of the number.
        if (m_on)
        {
            ++enablesWhileOn; // a report accepted while the lock is held
        }
        if (!m_on)
        {
            m_on = true;
            changes.append(QStringLiteral("on@%1").arg(seconds()));
        }
    }
    void disable() override
    {
        if (m_on)
        {
            m_on = false;
            changes.append(QStringLiteral("off@%1").arg(seconds()));
        }
    }
    bool enabled() const override { return m_on; }

    // Dividing by 1000.0 keeps fractions of a second, while a whole number still prints without a
    // decimal point, as in "on@20".
    double seconds() const { return start.msecsTo(m_clock.now()) / 1000.0; }

    QDateTime start;
    QStringList changes;
    int enablesWhileOn = 0;

private:
    ManualClock& m_clock;
    bool m_on = false;
};

class WakeLockHandlerTest : public testing::Test
{
protected:
    WakeLockHandlerTest() { lock.start = clock.now(); }

    // The clock is declared first because the lock and the handler are both built from it and
    // refer to it until they are destroyed.
    ManualClock clock;
    RecordingLock lock{clock};
    WakeLockHandler handler{lock, clock};
};

TEST_F(WakeLockHandlerTest, PlayingForFiveMinutesHoldsTheLockUntilTenMinutesAfterTheLastNote)
{
    // 3000 steps of 100 ms make 300 s of steady reports.
    for (int i = 0; i < 3000; ++i)
    {
        handler.updateWakeLock();
        clock.advance(100);
    }
    // The loop advances once more after its last report, so that report came 0.1 s before the
    // current time, at 299.9 s.
    const double lastReport = lock.seconds() - 0.1;
    clock.advance(11 * 60 * 1000);

    ASSERT_GE(lock.changes.size(), 2);
    EXPECT_EQ(lock.changes.front(), QStringLiteral("on@0"));
    // Switched on once, then off and on again every 20 s while held.
    const int retoggles = int(lock.changes.size() - 2) / 2;
    // Entry 0 is the first "on" and the last entry is the final "off"; the pairs lie between them.
    // For i = 0 these are entries 1 and 2, both at 20 s.
    for (int i = 0; i < retoggles; ++i)
    {
        const QString at = QString::number(20 * (i + 1));
        EXPECT_EQ(lock.changes.at(1 + 2 * i), QStringLiteral("off@") + at);
        EXPECT_EQ(lock.changes.at(2 + 2 * i), QStringLiteral("on@") + at);
    }
    const double off = lock.changes.back().section(QLatin1Char('@'), 1).toDouble();
    EXPECT_TRUE(lock.changes.back().startsWith(QStringLiteral("off@")));
    EXPECT_GE(off - lastReport, 600.0);
    EXPECT_LE(off - lastReport, 660.0);
    // One accepted report a minute.
    const int accepted = 1 + lock.enablesWhileOn;
    // Reports accepted at 0, 60, 120, 180 and 240 s would make five; the bounds allow one either
    // way.
    EXPECT_GE(accepted, 4);
    EXPECT_LE(accepted, 6);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(WakeLockHandlerTest, AReportWithinAMinuteIsIgnoredAndOneAfterRestartsTheRelease)
{
    handler.updateWakeLock();
    clock.advance(59 * 1000);
    handler.updateWakeLock();
    EXPECT_EQ(lock.enablesWhileOn, 0);
    clock.advance(2 * 1000);
    handler.updateWakeLock(); // at 61 s
    EXPECT_EQ(lock.enablesWhileOn, 1);

    // Stops 1 ms short of 600 s after the report at 61 s. A release still timed from the first
    // report would have come at 600 s and failed the next check.
    clock.advance(600 * 1000 - 1);
    EXPECT_TRUE(lock.enabled());
    clock.advance(1);
    EXPECT_FALSE(lock.enabled());
    EXPECT_FALSE(handler.retoggling());
    EXPECT_FALSE(handler.releasePending());
}

TEST_F(WakeLockHandlerTest, AfterAReleaseAReportStartsBothTimersAgain)
{
    handler.updateWakeLock();
    // The thirtieth retoggle (30 x 20 s) falls due at the same moment as the release, and the lock
    // must still end up off.
    clock.advance(600 * 1000);
    ASSERT_FALSE(lock.enabled());
    ASSERT_FALSE(handler.retoggling());
    lock.changes.clear();

    handler.updateWakeLock();

    EXPECT_TRUE(lock.enabled());
    EXPECT_TRUE(handler.retoggling());
    EXPECT_TRUE(handler.releasePending());
    // The retoggle is timed from the new start at 600 s, so it comes at 620 s.
    clock.advance(20 * 1000);
    EXPECT_EQ(lock.changes,
              (QStringList{QStringLiteral("on@600"), QStringLiteral("off@620"), QStringLiteral("on@620")}));
}

} // namespace
} // namespace kadenzo::test

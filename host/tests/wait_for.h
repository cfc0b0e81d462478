// Runs the event loop until `condition` holds or `timeoutMs` pass.
#ifndef KADENZO_TESTS_WAIT_FOR_H
#define KADENZO_TESTS_WAIT_FOR_H

#include <QDeadlineTimer>
#include <QTest>
#include <functional>

inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition())
    {
        if (deadline.hasExpired())
        {
            return false;
        }
        QTest::qWait(2);
    }
    return true;
}

#endif

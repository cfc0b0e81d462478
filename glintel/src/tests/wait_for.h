// Runs the event loop until `condition` holds or `timeoutMs` pass; or until
// the animations under a widget have ended.
#ifndef GLINTEL_TESTS_WAIT_FOR_H
#define GLINTEL_TESTS_WAIT_FOR_H

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <functional>

inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Runs the event loop until no animation under `root` runs towards an end
// (endless ones do not count), then delivers what is already posted (the
// layouts they asked for). False when one still runs after `timeoutMs`.
inline bool WaitForAnimations(const QObject& root, int timeoutMs = 5000)
{
    const bool rest = QTest::qWaitFor(
        [&root]
        {
            for (const QAbstractAnimation* animation : root.findChildren<QAbstractAnimation*>())
            {
                if (animation->state() == QAbstractAnimation::Running && animation->loopCount() >= 0)
                {
                    return false;
                }
            }
            return true;
        },
        timeoutMs);
    QCoreApplication::sendPostedEvents();
    return rest;
}

#endif

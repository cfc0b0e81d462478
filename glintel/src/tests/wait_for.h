// Runs the event loop until `condition` holds or `timeoutMs` pass; or until
// the animations under a widget have ended.
#ifndef GLINTEL_TESTS_WAIT_FOR_H
#define GLINTEL_TESTS_WAIT_FOR_H

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QTest>
#include <functional>

inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Runs the event loop until no animation under `root` runs towards an end
// (endless ones do not count), then delivers what is already posted (the
// layouts they asked for). False when one still runs after `timeoutMs`.
// The default allows for a sanitized program on a loaded machine, where a
// page's entrance (each frame of a fade renders the whole page) has kept
// the event loop in one pass for over five seconds.
inline bool WaitForAnimations(const QObject& root, int timeoutMs = 20000)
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
    if (!rest)
    {
        // Name what still runs, so that a failure says what did not settle.
        for (const QAbstractAnimation* animation : root.findChildren<QAbstractAnimation*>())
        {
            if (animation->state() == QAbstractAnimation::Running && animation->loopCount() >= 0)
            {
                QString owners;
                for (const QObject* o = animation->parent(); o != nullptr && o != &root; o = o->parent())
                {
                    owners += QLatin1String(" < ") + QLatin1String(o->metaObject()->className());
                    if (!o->objectName().isEmpty())
                    {
                        owners += QLatin1Char('#') + o->objectName();
                    }
                }
                qWarning("still running: %s at %d of %d ms%s", animation->metaObject()->className(),
                         animation->currentTime(), animation->totalDuration(), qPrintable(owners));
            }
        }
    }
    return rest;
}

#endif

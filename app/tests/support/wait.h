#pragma once

// Waiting in tests: for a future, for the animations under a widget to end,
// for what is already posted to be delivered. Never for a fixed time.

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QFuture>
#include <QObject>
#include <QTest>
#include <QThreadPool>

#include <limits>
#include <stdexcept>

namespace kadenzo::test
{

// Runs the caller's event loop until the future is done (so continuations
// queued to this thread run), then returns its result or rethrows its failure.
template <typename T> T await(QFuture<T> future, int timeoutMs = 20000)
{
    if (!QTest::qWaitFor([&future] { return future.isFinished(); }, timeoutMs))
        throw std::runtime_error("timed out waiting for a database job");
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

namespace detail
{
// Notes the arrival of the event posted to it.
class PostedMarker : public QObject
{
public:
    bool arrived = false;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
        {
            arrived = true;
            return true;
        }
        return QObject::event(event);
    }
};
} // namespace detail

// Runs the event loop until every event posted to this thread so far has
// been delivered (queued calls, layout requests, repaint requests, the
// continuation of a future that had finished), then the deferred deletes: a
// marker posted now at the lowest priority arrives after all of them. The
// sync point before a check that something posted did not happen. False
// when the marker did not arrive in `timeoutMs`.
inline bool flushEvents(int timeoutMs = 5000)
{
    detail::PostedMarker marker;
    QCoreApplication::postEvent(&marker, new QEvent(QEvent::User), std::numeric_limits<int>::min());
    const bool delivered = QTest::qWaitFor([&marker] { return marker.arrived; }, timeoutMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return delivered;
}

// Runs the event loop until the global thread pool runs nothing and what its
// jobs handed over (the continuations of their futures) has been delivered
// without starting another job: every chain of background loads has ended.
[[nodiscard]] inline bool poolSettled(int timeoutMs = 5000)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    return QTest::qWaitFor(
        [pool] { return pool->activeThreadCount() == 0 && flushEvents() && pool->activeThreadCount() == 0; },
        timeoutMs);
}

// True when no animation under `root` runs towards an end: route slides and
// fades, popovers, toasts. Endless ones (a spinner) do not count.
inline bool animationsAtRest(const QObject& root)
{
    for (const QAbstractAnimation* animation : root.findChildren<QAbstractAnimation*>())
    {
        if (animation->state() == QAbstractAnimation::Running && animation->loopCount() >= 0)
        {
            return false;
        }
    }
    return true;
}

// Runs the event loop until the animations under `root` have ended (a slow
// machine runs them past their nominal length), then delivers what they
// posted. False when one still runs after `timeoutMs`.
[[nodiscard]] inline bool settleAnimations(const QObject& root, int timeoutMs = 5000)
{
    const bool rest = QTest::qWaitFor([&root] { return animationsAtRest(root); }, timeoutMs);
    flushEvents();
    return rest;
}

} // namespace kadenzo::test

#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QThread>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kadenzo
{

// Small helpers for chaining QFutures on the UI thread. Callbacks run on
// the thread that called `whenFinished` (through a QFutureWatcher living
// there), which is the thread of their owner.
//
// Every chain names an owner: the object its callbacks use. The watcher is
// the owner's child, so once the owner is gone neither callback runs; they
// are dropped with the watcher, and so are the Completers they hold (whose
// operations then fail with UnfinishedOperation). A class that is not a
// QObject keeps a plain QObject member as the owner of its chains, declared
// last so that it goes first. A chain whose callbacks hold values only
// (Completers, shared state, never a raw pointer) may run `unowned`; its
// watcher lives until the future finishes.

// The failure of an operation that ended without an outcome: every copy of
// its Completer went before it completed or failed, or its future was
// cancelled.
class UnfinishedOperation : public std::runtime_error
{
public:
    UnfinishedOperation() : std::runtime_error("the operation ended without an outcome") {}
};

// The settable end of a QFuture; copies share one promise. When the last
// copy goes while the operation is still open, it fails with
// UnfinishedOperation: a promise dropped unfinished would only be cancelled,
// and a cancelled future has no result for a continuation to read.
template <typename T> struct Completer
{
    std::shared_ptr<QPromise<T>> promise{new QPromise<T>(), &release};

    Completer() { promise->start(); }
    QFuture<T> future() const { return promise->future(); }
    template <typename U = T> void complete(U&& value) const
    {
        promise->addResult(std::forward<U>(value));
        promise->finish();
    }
    void complete() const { promise->finish(); }
    void fail(std::exception_ptr error) const
    {
        promise->setException(error);
        promise->finish();
    }

private:
    // The last copy is gone.
    static void release(QPromise<T>* open)
    {
        // Running until finished; a future whose result was taken is neither.
        if (open->future().isRunning())
        {
            open->setException(std::make_exception_ptr(UnfinishedOperation()));
            open->finish();
        }
        delete open;
    }
};

template <typename T> QFuture<T> failedFuture(std::exception_ptr error)
{
    Completer<T> completer;
    completer.fail(error);
    return completer.future();
}

// Marks a chain without an owner; see above.
struct Unowned
{
};
inline constexpr Unowned unowned{};

namespace detail
{
template <typename T, typename Done>
void watch(QObject* owner, QFuture<T> future, Done done, std::function<void(std::exception_ptr)> failed)
{
    auto* watcher = new QFutureWatcher<T>(owner);
    QObject::connect(watcher, &QFutureWatcher<T>::finished, watcher,
                     [watcher, done = std::move(done), failed = std::move(failed), ran = false]() mutable
                     {
                         if (ran)
                         {
                             return;
                         }
                         ran = true;
                         // Off its owner, a callback may end the owner without ending itself.
                         watcher->setParent(nullptr);
                         watcher->deleteLater();
                         QFuture<T> future = watcher->future();
                         if constexpr (std::is_void_v<T>)
                         {
                             try
                             {
                                 future.waitForFinished();
                                 if (future.isCanceled())
                                 {
                                     throw UnfinishedOperation();
                                 }
                             }
                             catch (...)
                             {
                                 failed(std::current_exception());
                                 return;
                             }
                             done();
                         }
                         else
                         {
                             std::optional<T> result;
                             try
                             {
                                 // Rethrows a stored failure; a future whose
                                 // promise went away unfulfilled has no result.
                                 future.waitForFinished();
                                 if (future.isCanceled() || future.resultCount() == 0 || !future.isValid())
                                 {
                                     throw UnfinishedOperation();
                                 }
                                 result.emplace(future.takeResult());
                             }
                             catch (...)
                             {
                                 failed(std::current_exception());
                                 return;
                             }
                             done(std::move(*result));
                         }
                     });
    watcher->setFuture(std::move(future));
}
} // namespace detail

// Calls `done` with the result (no argument for void) or `failed` with the
// error, once the future is finished, unless `owner` is gone by then (or is
// null already): then neither is called. A cancelled future, or one that
// ended without a result, fails with UnfinishedOperation. The result is
// moved out of the future, so a watched future has no other reader. Call on
// the owner's thread.
template <typename T, typename Done>
void whenFinished(const QObject* owner, QFuture<T> future, Done done,
                  std::function<void(std::exception_ptr)> failed)
{
    if (owner == nullptr)
    {
        return;
    }
    Q_ASSERT(owner->thread() == QThread::currentThread());
    detail::watch(const_cast<QObject*>(owner), std::move(future), std::move(done), std::move(failed));
}

// The same for a chain that holds values only.
template <typename T, typename Done>
void whenFinished(Unowned, QFuture<T> future, Done done, std::function<void(std::exception_ptr)> failed)
{
    detail::watch(nullptr, std::move(future), std::move(done), std::move(failed));
}

// Forwards the outcome of `from` to `completer`.
template <typename T> void forward(QFuture<T> from, Completer<T> completer)
{
    if constexpr (std::is_void_v<T>)
    {
        whenFinished(
            unowned, from, [completer]() { completer.complete(); },
            [completer](std::exception_ptr e) { completer.fail(e); });
    }
    else
    {
        whenFinished(
            unowned, from, [completer](T value) { completer.complete(std::move(value)); },
            [completer](std::exception_ptr e) { completer.fail(e); });
    }
}

// The outcome of `future`, finished on the calling thread (in its event
// loop) instead of on the thread that finishes `future`. A continuation
// attached with `then(context, ...)` is dispatched from the thread that
// finishes the future and reads its context there, so a context going on its
// own thread meanwhile would be posted to while it is destroyed. Whatever a
// pool or a worker finishes comes back through here before anyone continues
// it. A cancelled future comes back failed with UnfinishedOperation.
template <typename T> QFuture<T> finishedHere(QFuture<T> future)
{
    Completer<T> completer;
    forward(std::move(future), completer);
    return completer.future();
}

// Runs each step after the previous one has completed; the first failure
// ends the run with that failure and the later steps do not run.
// The steps are called while `owner` lives; once it is gone, the run ends
// as an UnfinishedOperation.
using AsyncStep = std::function<QFuture<void>()>;

namespace detail
{
inline void runFrom(const QObject* owner, std::shared_ptr<std::vector<AsyncStep>> steps, std::size_t index,
                    Completer<void> completer)
{
    if (index >= steps->size())
    {
        completer.complete();
        return;
    }
    whenFinished(
        owner, (*steps)[index](),
        [owner, steps, index, completer]() { runFrom(owner, steps, index + 1, completer); },
        [completer](std::exception_ptr error) { completer.fail(error); });
}
} // namespace detail

inline QFuture<void> runInOrder(const QObject* owner, std::vector<AsyncStep> steps)
{
    Completer<void> completer;
    if (owner != nullptr)
    {
        detail::runFrom(owner, std::make_shared<std::vector<AsyncStep>>(std::move(steps)), 0, completer);
    }
    return completer.future();
}

} // namespace kadenzo

#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kadenzo
{

// Small helpers for chaining QFutures on the UI thread from code that is
// not a QObject. Callbacks run on the thread that called `whenFinished`
// (through a QFutureWatcher living there).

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
        if (!open->future().isFinished())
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

// Calls `done` with the result (no argument for void) or `failed` with the
// error, once the future is finished. A cancelled future, or one that ended
// without a result, fails with UnfinishedOperation.
template <typename T, typename Done>
void whenFinished(QFuture<T> future, Done done, std::function<void(std::exception_ptr)> failed)
{
    auto* watcher = new QFutureWatcher<T>();
    QObject::connect(watcher, &QFutureWatcher<T>::finished, watcher,
                     [watcher, future, done = std::move(done), failed = std::move(failed)]() mutable
                     {
                         watcher->deleteLater();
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
                                 if (future.isCanceled() || future.resultCount() == 0)
                                 {
                                     throw UnfinishedOperation();
                                 }
                                 result.emplace(future.result());
                             }
                             catch (...)
                             {
                                 failed(std::current_exception());
                                 return;
                             }
                             done(std::move(*result));
                         }
                     });
    watcher->setFuture(future);
}

// Forwards the outcome of `from` to `completer`.
template <typename T> void forward(QFuture<T> from, Completer<T> completer)
{
    if constexpr (std::is_void_v<T>)
    {
        whenFinished(
            from, [completer]() { completer.complete(); },
            [completer](std::exception_ptr e) { completer.fail(e); });
    }
    else
    {
        whenFinished(
            from, [completer](T value) { completer.complete(std::move(value)); },
            [completer](std::exception_ptr e) { completer.fail(e); });
    }
}

// Runs each step after the previous one has completed; the first failure
// ends the run with that failure and the later steps do not run.
using AsyncStep = std::function<QFuture<void>()>;

inline void runInOrder(std::shared_ptr<std::vector<AsyncStep>> steps, std::size_t index,
                       Completer<void> completer)
{
    if (index >= steps->size())
    {
        completer.complete();
        return;
    }
    whenFinished((*steps)[index](), [steps, index, completer]() { runInOrder(steps, index + 1, completer); },
                 [completer](std::exception_ptr error) { completer.fail(error); });
}

inline QFuture<void> runInOrder(std::vector<AsyncStep> steps)
{
    Completer<void> completer;
    runInOrder(std::make_shared<std::vector<AsyncStep>>(std::move(steps)), 0, completer);
    return completer.future();
}

} // namespace kadenzo

#pragma once

#include "services/async_helpers.h"
#include "services/database/sql_connection.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QThread>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

namespace kadenzo
{

// The failure of a job submitted once its worker has closed.
class DatabaseClosed : public std::runtime_error
{
public:
    DatabaseClosed() : std::runtime_error("the database is closed") {}
};

// The one background worker of the SQL layer. It owns the connection; jobs
// run on its thread one at a time in the order they were submitted. A job's
// result (or the exception it threw) comes back through the returned future,
// which finishes on the submitting thread, in its event loop: callers
// continue with `future.then(context, ...)` or `whenFinished`, and a context
// that goes meanwhile is never read from the worker. Submit from a thread
// with an event loop (the UI thread) and never block it on the future.
//
// Closing runs every job already submitted, closes the connection and stops
// the thread; the worker itself stays, so that the services holding it may
// outlive the close: what they submit afterwards fails with DatabaseClosed
// without running.
class SqlWorker
{
public:
    SqlWorker();
    ~SqlWorker(); // closes
    SqlWorker(const SqlWorker&) = delete;
    SqlWorker& operator=(const SqlWorker&) = delete;

    // Blocks until the jobs already submitted have run; closing again does nothing.
    void close();
    bool isClosed() const { return m_closed; }

    template <typename T> QFuture<T> submit(std::function<T(SqlConnection&)> job)
    {
        if (m_closed)
        {
            return failedFuture<T>(std::make_exception_ptr(DatabaseClosed()));
        }
        auto promise = std::make_shared<QPromise<T>>();
        QFuture<T> done = promise->future();
        promise->start();
        post(
            [promise, job = std::move(job)](SqlConnection& connection)
            {
                try
                {
                    if constexpr (std::is_void_v<T>)
                        job(connection);
                    else
                        promise->addResult(job(connection));
                }
                catch (...)
                {
                    promise->setException(std::current_exception());
                }
                promise->finish();
            });
        return finishedHere(done);
    }

private:
    void post(std::function<void(SqlConnection&)> task);

    QThread m_thread;
    QObject* m_context; // lives on m_thread; queued tasks run in its event loop; none once closed
    std::atomic<bool> m_closed{false};
    std::unique_ptr<SqlConnection> m_connection;
};

} // namespace kadenzo

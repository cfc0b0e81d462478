#pragma once

#include <QFuture>
#include <QTest>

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

} // namespace kadenzo::test

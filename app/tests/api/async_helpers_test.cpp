// Completer and whenFinished, on which the services chain their calls: an
// operation whose every Completer went before it finished, or whose future
// was cancelled, ends as a failure for every kind of waiter, never as a
// success without a result.
#include "services/async_helpers.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kadenzo::test
{
namespace
{

QString describe(std::exception_ptr error)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const UnfinishedOperation&)
    {
        return QStringLiteral("unfinished");
    }
    catch (const std::exception& other)
    {
        return QStringLiteral("failed: ") + QString::fromUtf8(other.what());
    }
}

// What whenFinished reports for the future, once the event loop has run it.
template <typename T> QString outcome(QFuture<T> future)
{
    auto seen = std::make_shared<std::optional<QString>>();
    auto failed = [seen](std::exception_ptr error) { *seen = describe(error); };
    if constexpr (std::is_void_v<T>)
    {
        whenFinished(
            future, [seen]() { *seen = QStringLiteral("done"); }, failed);
    }
    else
    {
        whenFinished(
            future, [seen](int value) { *seen = QStringLiteral("done %1").arg(value); }, failed);
    }
    if (!QTest::qWaitFor([seen] { return seen->has_value(); }, 5000))
    {
        return QStringLiteral("no outcome");
    }
    return **seen;
}

QFuture<int> droppedUnfinished()
{
    Completer<int> completer;
    const Completer<int> copy = completer;
    return copy.future();
}

TEST(AsyncHelpers, EveryWaiterSeesTheOutcomeOfTheOperation)
{
    struct Case
    {
        const char* name;
        std::function<QFuture<int>()> future;
        const char* asInt;
        const char* asVoid;
    };
    const Case cases[] = {
        {"completed, then dropped",
         []
         {
             Completer<int> completer;
             completer.complete(7);
             return completer.future();
         },
         "done 7", "done"},
        {"failed, then dropped",
         []
         {
             Completer<int> completer;
             completer.fail(std::make_exception_ptr(std::runtime_error("offline")));
             return completer.future();
         },
         "failed: offline", "failed: offline"},
        {"every copy dropped unfinished", droppedUnfinished, "unfinished", "unfinished"},
        {"a bare promise dropped unfinished (cancelled)",
         []
         {
             QPromise<int> promise;
             promise.start();
             return promise.future();
         },
         "unfinished", "unfinished"},
        {"a continuation of a dropped operation",
         [] { return droppedUnfinished().then([](int value) { return value + 1; }); }, "unfinished",
         "unfinished"},
        {"a continuation that reads the dropped operation's result",
         [] { return droppedUnfinished().then([](QFuture<int> parent) { return parent.result(); }); },
         "unfinished", "unfinished"},
        {"a failure handler after a dropped operation",
         [] { return droppedUnfinished().onFailed([](const UnfinishedOperation&) { return -1; }); },
         "done -1", "done"},
        {"forwarded from a dropped operation",
         []
         {
             Completer<int> target;
             forward(droppedUnfinished(), target);
             return target.future();
         },
         "unfinished", "unfinished"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(c.future()).toStdString(), c.asInt);
        EXPECT_EQ(outcome(QFuture<void>(c.future())).toStdString(), c.asVoid);
    }
}

TEST(AsyncHelpers, AnOperationStaysOpenWhileOneCopyOfItsCompleterLives)
{
    std::optional<Completer<int>> kept(std::in_place);
    const QFuture<int> future = kept->future();
    {
        const Completer<int> copy = *kept;
        std::vector<Completer<int>> more(3, copy);
    }
    // A replaced completer lets go of its own operation only.
    Completer<int> replaced;
    const QFuture<int> replacedFuture = replaced.future();
    replaced = *kept;
    EXPECT_TRUE(replacedFuture.isFinished());
    EXPECT_FALSE(future.isFinished());

    replaced.complete(5);
    kept.reset();
    EXPECT_EQ(outcome(future), QStringLiteral("done 5"));
    EXPECT_EQ(outcome(replacedFuture), QStringLiteral("unfinished"));
}

TEST(AsyncHelpers, AStepThatIsDroppedEndsARunInOrder)
{
    std::vector<QString> ran;
    std::vector<AsyncStep> steps;
    steps.push_back(
        [&ran]
        {
            ran.push_back(QStringLiteral("first"));
            return QtFuture::makeReadyFuture();
        });
    steps.push_back(
        [&ran]
        {
            ran.push_back(QStringLiteral("dropped"));
            return QFuture<void>(droppedUnfinished());
        });
    steps.push_back(
        [&ran]
        {
            ran.push_back(QStringLiteral("after"));
            return QtFuture::makeReadyFuture();
        });
    EXPECT_EQ(outcome(runInOrder(std::move(steps))), QStringLiteral("unfinished"));
    EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("dropped")}));
}

} // namespace
} // namespace kadenzo::test

// Completer and whenFinished, on which the services chain their calls: an
// operation whose every Completer went before it finished, or whose future
// was cancelled, ends as a failure for every kind of waiter, never as a
// success without a result; a callback never runs once its owner is gone.
#include "services/async_helpers.h"
#include "services/database/sql_worker.h"
#include "utils/images/asset_image_service.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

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

// Rethrowing is the way to learn the type behind an exception_ptr, and the pointer must not be
// null. UnfinishedOperation is caught first, so that the general handler cannot take it; a
// runtime_error("offline") becomes "failed: offline". Anything not derived from std::exception
// leaves this function as it is.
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
    // Shared with both callbacks, so the slot stays valid even if one of them outlives this call
    // after a time-out.
    auto seen = std::make_shared<std::optional<QString>>();
    auto failed = [seen](std::exception_ptr error) { *seen = describe(error); };
    QObject owner;
    // A QFuture<void> has no value to hand over, so its success callback takes no argument and the
    // text is a plain "done".
    if constexpr (std::is_void_v<T>)
    {
        whenFinished(
            &owner, future, [seen]() { *seen = QStringLiteral("done"); }, failed);
    }
    else
    {
        whenFinished(
            &owner, future, [seen](int value) { *seen = QStringLiteral("done %1").arg(value); }, failed);
    }
    // Waiting this way keeps the event loop running. After five seconds without a callback the
    // text is "no outcome", which no case expects, so a lost callback shows up as a mismatch.
    if (!QTest::qWaitFor([seen] { return seen->has_value(); }, 5000))
    {
        return QStringLiteral("no outcome");
    }
    return **seen;
}

QFuture<int> droppedUnfinished()
{
    // Both completers are destroyed on return and only the future survives, with nobody left to
    // finish it. The second one makes sure that the drop of the last copy counts, not that of the
    // first.
    Completer<int> completer;
    const Completer<int> copy = completer;
    return copy.future();
}

TEST(AsyncHelpers, EveryWaiterSeesTheOutcomeOfTheOperation)
{
    struct Case
    {
        const char* name;
        // A factory and not a future, because each case runs twice, as QFuture<int> and converted
        // to QFuture<void>, and each run gets an operation of its own.
        std::function<QFuture<int>()> future;
        const char* asInt;
        const char* asVoid;
    };
    // The onFailed case tells a stored exception from a mere cancellation: Qt skips onFailed
    // handlers for a cancelled future, so "done -1" appears only if UnfinishedOperation really
    // travels in the future.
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
             // A QPromise destroyed before finish() cancels its future and stores no exception, so
             // here whenFinished itself has to turn the cancellation into a failure.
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
    // Held in an optional so that reset() can drop this completer at a chosen point.
    std::optional<Completer<int>> kept(std::in_place);
    const QFuture<int> future = kept->future();
    {
        // Five completers share the operation inside this block: the kept one, this copy and three
        // in the vector. Four go at its end, and the future must stay open for the one left.
        const Completer<int> copy = *kept;
        std::vector<Completer<int>> more(3, copy);
    }
    // A replaced completer lets go of its own operation only.
    Completer<int> replaced;
    // Taken before the assignment, since afterwards the completer belongs to the other operation
    // and would return that one's future.
    const QFuture<int> replacedFuture = replaced.future();
    // The assignment drops the only completer of the replaced operation, which must finish at
    // once, without a turn of the event loop.
    replaced = *kept;
    EXPECT_TRUE(replacedFuture.isFinished());
    EXPECT_FALSE(future.isFinished());

    // This now completes the kept operation. Dropping the other completer afterwards must not turn
    // the result 5 into an unfinished one.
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
            // Ends unfinished, so the run must take over that failure and never start the third
            // step.
            return QFuture<void>(droppedUnfinished());
        });
    steps.push_back(
        [&ran]
        {
            ran.push_back(QStringLiteral("after"));
            return QtFuture::makeReadyFuture();
        });
    QObject owner;
    EXPECT_EQ(outcome(runInOrder(&owner, std::move(steps))), QStringLiteral("unfinished"));
    EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("dropped")}));
}

// Runs the event loop until what is queued now has been delivered.
void deliverQueued()
{
    bool delivered = false;
    // Qt delivers events of equal priority in the order they were posted, so once this call has
    // run, the ones queued earlier for this thread have run too.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&delivered] { delivered = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&delivered] { return delivered; }, 5000));
}

TEST(AsyncHelpers, NoCallbackRunsOnceItsOwnerIsGoneAndTheOperationsItHeldEnd)
{
    enum class Owner
    {
        alive,
        goneBeforeTheResult,
        goneBeforeTheCall,
    };
    const struct
    {
        const char* name;
        Owner owner;
        bool succeeds;
        // Both callbacks complete the held operation with 1, so a live owner gives "done 1" even
        // when the source fails. With the owner gone neither runs, and the operation ends only
        // because the callbacks holding it are destroyed.
        const char* held; // the outcome of the operation the callbacks hold
    } cases[] = {
        {"alive, success", Owner::alive, true, "done 1"},
        {"alive, failure", Owner::alive, false, "done 1"},
        {"gone before a success", Owner::goneBeforeTheResult, true, "unfinished"},
        {"gone before a failure", Owner::goneBeforeTheResult, false, "unfinished"},
        {"gone before the call", Owner::goneBeforeTheCall, true, "unfinished"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto owner = std::make_unique<QObject>();
        // Turns null when the owner is destroyed, so in the last case whenFinished is called with
        // a null context.
        QPointer<QObject> context(owner.get());
        if (c.owner == Owner::goneBeforeTheCall)
        {
            owner.reset();
        }
        Completer<int> source;
        Completer<int> held;
        const QFuture<int> heldFuture = held.future();
        int calls = 0;
        whenFinished(
            context, source.future(),
            [&calls, held](int value)
            {
                ++calls;
                held.complete(value);
            },
            [&calls, held](std::exception_ptr)
            {
                ++calls;
                held.complete(1);
            });
        // Drops the test's own copy, so that only the callbacks keep the operation open. Otherwise
        // it would stay open in the cases without an owner, and the outcome would be "no outcome"
        // after five seconds.
        held = Completer<int>();
        if (c.owner == Owner::goneBeforeTheResult)
        {
            owner.reset();
        }
        if (c.succeeds)
        {
            source.complete(1);
        }
        else
        {
            source.fail(std::make_exception_ptr(std::runtime_error("offline")));
        }
        EXPECT_EQ(outcome(heldFuture).toStdString(), c.held);
        // Gives a callback that is still queued the chance to run before the calls are counted.
        deliverQueued();
        EXPECT_EQ(calls, c.owner == Owner::alive ? 1 : 0);
    }
}

TEST(AsyncHelpers, ACallbackMayEndItsOwner)
{
    auto* owner = new QObject();
    QPointer<QObject> watched(owner);
    bool finished = false;
    whenFinished(
        owner, QtFuture::makeReadyFuture(),
        [owner, &finished]()
        {
            // The callback goes on after the delete and reaches finished through its captures, so
            // whenFinished must keep the callable alive apart from the owner and not touch the
            // owner afterwards.
            delete owner;
            finished = true;
        },
        [](std::exception_ptr) {});
    ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished; }, 5000));
    EXPECT_TRUE(watched.isNull());
    // One more turn of the event loop, in which anything left over for the deleted owner would
    // come up.
    deliverQueued();
}

TEST(AsyncHelpers, ARunInOrderEndsWhenItsOwnerGoes)
{
    auto owner = std::make_unique<QObject>();
    Completer<void> first;
    std::vector<QString> ran;
    std::vector<AsyncStep> steps;
    steps.push_back(
        [&ran, first]
        {
            ran.push_back(QStringLiteral("first"));
            return first.future();
        });
    steps.push_back(
        [&ran]
        {
            ran.push_back(QStringLiteral("second"));
            return QtFuture::makeReadyFuture();
        });
    const QFuture<void> run = runInOrder(owner.get(), std::move(steps));
    // The event loop has not run yet, so for "first" to be in the expected list its step must
    // start inside runInOrder. The owner then goes while that step is still open.
    owner.reset();
    // The first step succeeds, so nothing but the missing owner can keep the second from starting.
    first.complete();
    EXPECT_EQ(outcome(run), QStringLiteral("unfinished"));
    deliverQueued();
    EXPECT_EQ(ran, std::vector<QString>{QStringLiteral("first")});
}

// Counts its copies.
struct Counted
{
    // One counter for all instances. Moves are defaulted and leave it alone, so it tells copying
    // from moving.
    static inline int copies = 0;
    Counted() = default;
    Counted(const Counted&) { ++copies; }
    Counted(Counted&&) noexcept = default;
    Counted& operator=(const Counted&)
    {
        ++copies;
        return *this;
    }
    Counted& operator=(Counted&&) noexcept = default;
};

// Work that a pool or the database's worker finishes reaches its
// continuations on the thread that asked for it. A continuation attached
// with then(context, ...) reads its context where the future finishes; from
// another thread it could post to a context that its own thread is
// destroying. Each job is held until its continuation is attached, so none
// is finished before.
TEST(AsyncHelpers, WorkFinishedElsewhereIsContinuedOnTheAskingThread)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    // With a single thread, one parked job blocks the whole pool. The pool is global to the
    // process, so its old limit is put back at the end.
    pool->setMaxThreadCount(1);
    SqlWorker worker;
    AssetImageService images;
    QSemaphore gate;
    using Start = std::function<QFuture<void>()>;
    // Failures are as good as results here: the continuation takes the future itself and so runs
    // in either case, and only its thread is checked.
    const std::pair<const char*, Start> cases[] = {
        {"a pool's result", [] { return QFuture<void>(finishedHere(QtConcurrent::run([] { return 1; }))); }},
        {"a pool's failure",
         [] { return finishedHere(QtConcurrent::run([] { throw std::runtime_error("unreadable"); })); }},
        {"a database job",
         [&worker] { return QFuture<void>(worker.submit<int>([](SqlConnection&) { return 2; })); }},
        {"an image asset",
         [&images]
         {
             return QFuture<void>(images.loadImage(
                 {QStringLiteral("/nowhere"), QStringLiteral("assets/images/learn/none.png"), 1.0}));
         }},
    };
    for (const auto& [name, start] : cases)
    {
        SCOPED_TRACE(name);
        // Both the pool's one thread and the worker wait at the gate.
        const QFuture<void> parked = QtConcurrent::run([&gate] { gate.acquire(); });
        worker.submit<void>([&gate](SqlConnection&) { gate.acquire(); });
        QThread* continuedOn = nullptr;
        // Without a context, then() runs its function on the thread that finishes the future, or
        // right here if it is finished already. The second would pass the check without proving
        // anything, hence the gate.
        const QFuture<void> continued =
            start().then([&continuedOn](QFuture<void>) { continuedOn = QThread::currentThread(); });
        // One permit for the pool's parked job and one for the worker's; with a single one the
        // other would wait forever.
        gate.release(2);
        ASSERT_TRUE(QTest::qWaitFor([&continued] { return continued.isFinished(); }, 20000));
        EXPECT_EQ(continuedOn, QThread::currentThread());
    }
    // The parked job uses the local gate, so the pool has to be idle before this function returns.
    ASSERT_TRUE(pool->waitForDone(20000));
    pool->setMaxThreadCount(threads);
}

TEST(AsyncHelpers, AResultIsMovedToItsCallbackNotCopied)
{
    QObject owner;
    Completer<Counted> completer;
    bool received = false;
    whenFinished(
        &owner, completer.future(), [&received](Counted) { received = true; }, [](std::exception_ptr) {});
    completer.complete(Counted());
    // Reset after complete(), so copies made while storing the result do not count, only those
    // made from here on. The callback takes its argument by value, which costs no copy if the
    // result is moved into it.
    Counted::copies = 0;
    ASSERT_TRUE(QTest::qWaitFor([&received] { return received; }, 5000));
    EXPECT_EQ(Counted::copies, 0);
}

} // namespace
} // namespace kadenzo::test

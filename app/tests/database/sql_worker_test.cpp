/*
 * Pins down how SqlWorker treats the jobs handed to it: they run one after another in the order of
 * submission, away from the caller's thread, and each reports through its own future. A job can
 * fail without stopping the next, and closing finishes what is queued but refuses anything new.
 * Every test opens its database as the first job, because later jobs use the same connection. The
 * last test uses SqlConnection directly, without a worker, to check bound values.
 */
#include "services/database/sql_error.h"
#include "services/database/sql_worker.h"
#include "support/wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

TEST(SqlWorkerTest, JobsRunInIssueOrderOffTheCallersThreadAndResultsComeBackOnIt)
{
    QTemporaryDir dir;
    SqlWorker worker;
    const std::string path = dir.filePath(QStringLiteral("order.db")).toStdString();
    worker.submit<void>(
        [path](SqlConnection& db)
        {
            db.open(path);
            db.execute("CREATE TABLE log (n INTEGER)");
        });
    // Continuations tied to this object run on the thread it lives in, the test's own, so the
    // vector they fill needs no lock.
    QObject context;
    std::vector<int> continued;
    QThread* workerThread = nullptr;
    QFuture<void> last;
    for (int n = 0; n < 50; ++n)
    {
        last = worker
                   .submit<int>(
                       [n, &workerThread](SqlConnection& db)
                       {
                           workerThread = QThread::currentThread();
                           db.execute("INSERT INTO log VALUES (?)", {std::int64_t{n}});
                           return n;
                       })
                   .then(&context,
                         [&continued](int value)
                         {
                             EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
                             continued.push_back(value);
                         });
    }
    // Submitted after the fifty inserts, so it sees all their rows without waiting for them first.
    const auto rows = await(worker.submit<std::vector<SqlRow>>(
        [](SqlConnection& db)
        { return db.query("SELECT group_concat(n) FROM (SELECT n FROM log ORDER BY rowid)"); }));
    // The query's result does not prove that the last continuation has run, so that one is awaited
    // before its effects are checked.
    await(last);

    EXPECT_NE(workerThread, QCoreApplication::instance()->thread());
    std::string expected;
    for (int n = 0; n < 50; ++n)
        expected += (n ? "," : "") + std::to_string(n);
    EXPECT_EQ(rows.front()[0].second, SqlValue(expected));
    // Fifty values in sorted order mean that no result was lost or overtook another.
    ASSERT_EQ(continued.size(), 50u);
    EXPECT_TRUE(std::is_sorted(continued.begin(), continued.end()));
}

TEST(SqlWorkerTest, AFailingJobFailsItsFutureAndLaterJobsStillRun)
{
    SqlWorker worker;
    worker.submit<void>([](SqlConnection& db) { db.open(":memory:"); });
    QObject context;
    std::string failure;
    // The exception thrown in the job travels in the future, skips the int continuation and
    // arrives in onFailed.
    auto failed = worker.submit<int>([](SqlConnection& db) { return db.execute("SELECT * FROM missing"); })
                      .then(&context, [](int) { ADD_FAILURE() << "continued after a failure"; })
                      .onFailed(&context, [&failure](const SqlError& error) { failure = error.what(); });
    await(failed);
    EXPECT_NE(failure.find("no such table"), std::string::npos) << failure;
    EXPECT_EQ(await(worker.submit<int>([](SqlConnection& db) { return db.execute("CREATE TABLE t (x)"); })),
              0);
}

TEST(SqlWorkerTest, ClosingRunsTheJobsAlreadySubmittedAndFailsLaterOnesWithoutRunningThem)
{
    SqlWorker worker;
    worker.submit<void>([](SqlConnection& db) { db.open(":memory:"); });
    QFuture<int> before =
        worker.submit<int>([](SqlConnection& db) { return db.execute("CREATE TABLE t (x)"); });
    worker.close();
    EXPECT_TRUE(worker.isClosed());
    EXPECT_EQ(await(before), 0);

    bool ran = false;
    QFuture<void> after = worker.submit<void>([&ran](SqlConnection&) { ran = true; });
    // The refused future is finished at once, with no waiting, and already holds the exception
    // that waitForFinished() rethrows.
    EXPECT_TRUE(after.isFinished());
    EXPECT_THROW(after.waitForFinished(), DatabaseClosed);
    EXPECT_FALSE(ran);
    // Closing a worker that is already closed must be harmless.
    worker.close();
}

TEST(SqlWorkerTest, BoundTextIsNeverReadAsSql)
{
    SqlConnection db;
    db.open(":memory:");
    db.execute("CREATE TABLE t (name TEXT)");
    // Pasted into the statement, the quote would end the string and the rest would drop the table.
    // As a bound value the text must come back unchanged.
    const std::string hostile = "x'); DROP TABLE t; --";
    db.execute("INSERT INTO t VALUES (?)", {hostile});
    EXPECT_EQ(db.query("SELECT name FROM t").front()[0].second, SqlValue(hostile));
}

} // namespace
} // namespace kadenzo::test

// The connection against a second reader of the same file: a write that
// meets another connection's read lock waits for it instead of failing.
#include "services/database/sql_connection.h"
#include "services/database/sql_error.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

namespace kadenzo::test
{
namespace
{

// Whether the thread `tid` of this process is asleep (state S).
bool asleep(pid_t tid)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
    {
        return false;
    }
    const QByteArray line = stat.readAll();
    const int end = line.lastIndexOf(')'); // the thread's name may hold blanks
    return end > 0 && line.size() > end + 2 && line.at(end + 2) == 'S';
}

TEST(SqlConnectionTest, AWriteWaitsForAnotherConnectionsReadAndThenGoesThrough)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = (folder.path() + QStringLiteral("/profile.db")).toStdString();
    SqlConnection writer;
    writer.open(path);
    writer.execute("CREATE TABLE notes (value INTEGER)");

    // Another program reads the file and holds its lock.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT * FROM notes;", nullptr, nullptr, nullptr), SQLITE_OK);

    std::atomic<pid_t> tid{0};
    std::atomic<bool> ended{false};
    std::optional<std::string> failure;
    std::thread writing(
        [&]
        {
            tid = pid_t(syscall(SYS_gettid));
            try
            {
                writer.execute("INSERT INTO notes (value) VALUES (1)");
            }
            catch (const SqlError& error)
            {
                failure = error.what();
            }
            ended = true;
        });
    // The reader lets go once the write has ended or waits for the lock.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended || (tid != 0 && asleep(tid)); }, 10000));
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    writing.join();
    sqlite3_close(reader);

    EXPECT_FALSE(failure.has_value()) << *failure;
    const auto rows = writer.query("SELECT COUNT(*) FROM notes");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(rows.front().front().second), 1);
}

} // namespace
} // namespace kadenzo::test

/*
 * Runs the queue's write and replay in a real child process and checks that the rows outlive it,
 * however it ends. The test and the child share one folder: the child works on the database file
 * there, and the test opens the same file directly before the child starts or after it has ended.
 * The server runs in the test process, so the test can react to the child's requests.
 */
#include "api/api_fixture.h"

#include <QProcess>

namespace kadenzo::test
{
namespace
{

class QueueProcessTest : public ApiFixture
{
protected:
    QueueProcessTest() { m_handler.reset(); } // the child owns the file while it runs

    // The return type is void because ASSERT_TRUE needs it. A failed assertion leaves this helper
    // only, not the test that called it.
    void startChild(QProcess& child, const QUrl& base, const char* mode)
    {
        child.start(QStringLiteral(KADENZO_QUEUE_CHILD_PATH),
                    {m_dir.path(), base.toString(), QString::fromLatin1(mode)});
        ASSERT_TRUE(child.waitForStarted(10000));
    }
    std::int64_t queuedRows()
    {
        // A fresh connection for each count reads what is in the file, not what some open handler
        // remembers.
        SqlConnection connection;
        connection.open((m_dir.path() + QStringLiteral("/") + DatabaseHandler::kFileName).toStdString());
        return std::get<std::int64_t>(
            connection.query("SELECT count(*) FROM failed_requests").front().front().second);
    }
};

TEST_F(QueueProcessTest, AKitChoiceQueuedJustBeforeTheProcessEndsIsKept)
{
    for (const char* mode : {"quit", "exit"})
    {
        QProcess child;
        startChild(child, m_offlineUrl, mode);
        ASSERT_TRUE(child.waitForFinished(20000)) << mode;
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << mode;
        EXPECT_EQ(child.exitCode(), 0) << mode;
    }
    // One row comes from each mode. The second child opens the folder the first one left, so two
    // rows also show that opening the database keeps a queued row.
    EXPECT_EQ(queuedRows(), 2);
}

TEST_F(QueueProcessTest, AChildKilledDuringAReplayKeepsTheRow)
{
    {
        // The block ends this connection before the child opens the same file.
        SqlConnection connection;
        connection.open((m_dir.path() + QStringLiteral("/") + DatabaseHandler::kFileName).toStdString());
        connection.execute("INSERT INTO failed_requests (url, method, body, type) VALUES "
                           "('/users/self/drumkit', 'PUT', '{\"id\":3}', 1)");
    }
    bool killed = false;
    QProcess child;
    m_server.Route("/users/self/drumkit", hungAnswer());
    // The kill comes when the request has reached the server and no answer has gone out, so the
    // child cannot know whether the replay succeeded. The row has to stay for a later attempt.
    QObject::connect(&m_server, &TestHttpServer::requestReceived, &child,
                     [&child, &killed](const TestHttpServer::Request&)
                     {
                         child.kill();
                         killed = true;
                     });
    startChild(child, m_server.Url(), "replay");
    // qWaitFor keeps the event loop running, which the server in this process needs to receive the
    // child's request.
    ASSERT_TRUE(QTest::qWaitFor([&killed] { return killed; }, 20000));
    child.waitForFinished(10000);
    EXPECT_EQ(queuedRows(), 1);
}

} // namespace
} // namespace kadenzo::test

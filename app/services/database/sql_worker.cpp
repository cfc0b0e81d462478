/*
 * Runs database jobs on one thread: post queues each as a call on an object living there, and
 * close queues a last one that closes the connection and ends the event loop.
 */
#include "services/database/sql_worker.h"

namespace kadenzo
{

SqlWorker::SqlWorker() : m_context(new QObject), m_connection(std::make_unique<SqlConnection>())
{
    m_thread.setObjectName(QStringLiteral("sql-worker"));
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

SqlWorker::~SqlWorker()
{
    close();
}

void SqlWorker::close()
{
    // The exchange lets only the first caller through.
    if (m_closed.exchange(true))
    {
        return;
    }
    // Queued behind every job already submitted, so they all run first.
    SqlConnection* connection = m_connection.get();
    QThread* thread = &m_thread;
    QMetaObject::invokeMethod(
        m_context,
        [connection, thread]
        {
            connection->close();
            thread->quit();
        },
        Qt::QueuedConnection);
    // The thread must have ended before its context object is deleted from here.
    m_thread.wait();
    delete m_context;
    m_context = nullptr;
}

void SqlWorker::post(std::function<void(SqlConnection&)> task)
{
    SqlConnection* connection = m_connection.get();
    QMetaObject::invokeMethod(
        m_context, [connection, task = std::move(task)] { task(*connection); }, Qt::QueuedConnection);
}

} // namespace kadenzo

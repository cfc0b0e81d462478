#include "services/task_queue.h"

#include "services/interop_log.h"

#include <QFutureWatcher>

#include <exception>

namespace kadenzo
{

TaskQueue::TaskQueue(QObject* parent) : QObject(parent) {}

TaskQueue::~TaskQueue() = default;

void TaskQueue::enqueue(Task task)
{
    m_tasks.push_back(std::move(task));
    if (!m_running)
    {
        runNextTask();
    }
}

void TaskQueue::runNextTask()
{
    // Tasks whose result is already complete run in this loop, so a long run
    // of them does not nest calls.
    while (!m_tasks.empty())
    {
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_running = true;
        QFuture<void> result;
        try
        {
            result = task();
        }
        catch (const std::exception& error)
        {
            qCWarning(lcInterop) << "a queued task failed:" << error.what();
            continue;
        }
        if (result.isFinished())
        {
            continue;
        }
        // The watcher also reports a result that ends in an error or is
        // cancelled.
        auto* watcher = new QFutureWatcher<void>(this);
        connect(watcher, &QFutureWatcher<void>::finished, this,
                [this, watcher]()
                {
                    watcher->deleteLater();
                    taskFinished();
                });
        watcher->setFuture(result);
        return;
    }
    m_running = false;
}

void TaskQueue::taskFinished()
{
    m_running = false;
    runNextTask();
}

} // namespace kadenzo

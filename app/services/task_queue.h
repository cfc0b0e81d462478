#pragma once

#include <QFuture>
#include <QObject>

#include <deque>
#include <functional>

namespace kadenzo
{

// Runs asynchronous tasks one at a time, in the order they were enqueued:
// a task starts only once the previous task's result has completed, with a
// value or with an error. Used on the UI thread only.
class TaskQueue : public QObject
{
    Q_OBJECT
public:
    using Task = std::function<QFuture<void>()>;

    explicit TaskQueue(QObject* parent = nullptr);
    ~TaskQueue() override;

    // Appends `task`; starts it at once when no task is running.
    void enqueue(Task task);

    bool isRunning() const { return m_running; }
    int waitingCount() const { return int(m_tasks.size()); }

private:
    void runNextTask();
    void taskFinished();

    std::deque<Task> m_tasks;
    bool m_running = false;
};

} // namespace kadenzo

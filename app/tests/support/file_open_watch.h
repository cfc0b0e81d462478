#pragma once

#include <QFile>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

namespace kadenzo::test
{

// Notes whether anything in this process (or another) opens one file, with
// the kernel's file notifications: a label that took its text for rich text
// would open the file an <img> names.
class FileOpenWatch
{
public:
    explicit FileOpenWatch(const QString& path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_watch(m_fd >= 0 ? inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN) : -1)
    {
    }
    ~FileOpenWatch()
    {
        if (m_fd >= 0)
        {
            ::close(m_fd);
        }
    }
    FileOpenWatch(const FileOpenWatch&) = delete;
    FileOpenWatch& operator=(const FileOpenWatch&) = delete;

    bool isWatching() const { return m_watch >= 0; }
    // True once the file was opened since the watch began.
    bool opened()
    {
        char events[4096];
        m_opened = m_opened || ::read(m_fd, events, sizeof events) > 0;
        return m_opened;
    }

private:
    int m_fd;
    int m_watch;
    bool m_opened = false;
};

} // namespace kadenzo::test

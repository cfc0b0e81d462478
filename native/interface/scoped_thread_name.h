#pragma once

#include <pthread.h>

namespace kadenzo
{
// Names the calling thread for a scope and gives it its former name back
// after. Threads that an audio driver starts while a device opens take the
// opening thread's name; opening under "kadenzo-driver" keeps them apart from
// the message thread in a thread list.
class ScopedThreadName
{
public:
    explicit ScopedThreadName(const char* scopeName)
    {
        if (pthread_getname_np(pthread_self(), former, sizeof former) != 0)
            former[0] = 0;
        pthread_setname_np(pthread_self(), scopeName);
    }
    ~ScopedThreadName()
    {
        if (former[0] != 0)
            pthread_setname_np(pthread_self(), former);
    }

    ScopedThreadName(const ScopedThreadName&) = delete;
    ScopedThreadName& operator=(const ScopedThreadName&) = delete;

private:
    char former[16] = {};
};

// Names of the library's own threads (at most 15 bytes each).
constexpr const char* messageThreadName = "kadenzo-message";
constexpr const char* driverThreadName = "kadenzo-driver";
} // namespace kadenzo

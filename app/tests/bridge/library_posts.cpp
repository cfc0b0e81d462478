/*
 * Puts a function of its own in front of the runtime's message post. A copy of the runtime's API
 * table is built once, on first use, with the post entry swapped; the replacement shows list
 * messages to the current observer under a lock, then forwards to the runtime. The lock also makes
 * the observer's destructor wait for a showing in progress.
 */
#include "library_posts.h"

#include "glintel/native_ports.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstring>
#include <vector>

namespace kadenzo::test
{
namespace
{

// The living observer; held while it runs, so that its owner cannot go away
// under a post.
struct ObserverSlot
{
    QMutex mutex;
    LibraryPostObserver::Observer observer;
};

ObserverSlot& slot()
{
    static ObserverSlot instance;
    return instance;
}

struct ObservedApi
{
    // Owns the rows that `api` points into, so both must live equally long; the static instance
    // keeps them for the rest of the program.
    std::vector<LumoApiEntry> entries;
    LumoApi api{};
    Lumo_PostCObject_Type runtimePost = nullptr;
};

bool observedPost(Lumo_Port port, Lumo_CObject* message);

const ObservedApi& observedApi()
{
    static const ObservedApi instance = []
    {
        ObservedApi made;
        const LumoApi* runtime = glintel::NativePorts::lumoApi();
        for (const LumoApiEntry* entry = runtime->functions; entry->name != nullptr; ++entry)
        {
            if (std::strcmp(entry->name, LUMO_POST_COBJECT_NAME) == 0)
            {
                made.runtimePost = reinterpret_cast<Lumo_PostCObject_Type>(entry->function);
                made.entries.push_back({entry->name, reinterpret_cast<void (*)(void)>(&observedPost)});
            }
            else
            {
                made.entries.push_back(*entry);
            }
        }
        // The walk above stops at the null name without copying it, so the copy needs its own end
        // mark.
        made.entries.push_back({nullptr, nullptr});
        // Taken only after the last push_back, which could still have moved the rows to new
        // storage.
        made.api = {runtime->major, runtime->minor, made.entries.data()};
        return made;
    }();
    return instance;
}

bool observedPost(Lumo_Port port, Lumo_CObject* message)
{
    {
        ObserverSlot& observing = slot();
        QMutexLocker lock(&observing.mutex);
        QVariant copy;
        // Messages that do not convert, or are not lists, skip the observer but are still posted
        // below.
        if (observing.observer && glintel::NativePorts::toVariant(message, &copy) &&
            copy.typeId() == QMetaType::QVariantList)
        {
            observing.observer(copy.toList());
        }
    }
    // Outside the lock, so the runtime's post never holds up an observer's creation or
    // destruction.
    return observedApi().runtimePost(port, message);
}

} // namespace

LibraryPostObserver::LibraryPostObserver(Observer observer)
{
    ObserverSlot& observing = slot();
    QMutexLocker lock(&observing.mutex);
    Q_ASSERT(!observing.observer);
    observing.observer = std::move(observer);
}

LibraryPostObserver::~LibraryPostObserver()
{
    ObserverSlot& observing = slot();
    QMutexLocker lock(&observing.mutex);
    observing.observer = nullptr;
}

const LumoApi* LibraryPostObserver::observedLumoApi()
{
    return &observedApi().api;
}

} // namespace kadenzo::test

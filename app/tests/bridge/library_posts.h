#pragma once

// What the real native library posts, seen on the library's own thread at
// the moment it posts it, before the message queues for the UI thread (which
// a busy machine delays by hundreds of milliseconds).
#include "glintel/native_api.h"

#include <QVariantList>

#include <functional>

namespace kadenzo::test
{

// While an object of this class lives, every message the library posts
// through observedLumoApi() is shown to its observer first, on the posting
// thread (the library's message thread, or any other). One at a time;
// created and destroyed on the test's thread.
class LibraryPostObserver
{
public:
    using Observer = std::function<void(const QVariantList& message)>;

    explicit LibraryPostObserver(Observer observer);
    // Returns once no post is showing the message to the observer.
    ~LibraryPostObserver();

    LibraryPostObserver(const LibraryPostObserver&) = delete;
    LibraryPostObserver& operator=(const LibraryPostObserver&) = delete;

    // A copy of the runtime's native-API table whose post entry shows the
    // message to the living observer, if any, then posts it as the
    // runtime's does. The bridge fixture hands it to the real library.
    static const LumoApi* observedLumoApi();
};

} // namespace kadenzo::test

/*
 * Stands in for the runtime that the library posts its events to. The library gets a function
 * table from api() and calls post() through it; each message is copied, stored under the mutex and
 * announced to waiting threads. The post entry is a plain function pointer with no context
 * argument, so it finds its recorder through the one shared instance. Readers get copies of the
 * stored events.
 */
#include "support/event_recorder.h"

namespace kadenzo::test
{
namespace
{
// Copies the whole tree, arrays recursively, so that a recorded event holds no pointer into the
// message. A type without a case here keeps its type and default values.
RecordedValue copyValue(const Lumo_CObject& object)
{
    RecordedValue value;
    value.type = object.type;
    switch (object.type)
    {
    case Lumo_CObject_kBool:
        value.asBool = object.value.as_bool;
        break;
    case Lumo_CObject_kInt32:
        value.asInt = object.value.as_int32;
        break;
    case Lumo_CObject_kInt64:
        value.asInt = object.value.as_int64;
        break;
    case Lumo_CObject_kDouble:
        value.asDouble = object.value.as_double;
        break;
    case Lumo_CObject_kString:
        // A std::string can't be built from a null pointer, so null becomes empty text.
        value.asString = object.value.as_string != nullptr ? object.value.as_string : "";
        break;
    case Lumo_CObject_kArray:
        for (intptr_t i = 0; i < object.value.as_array.length; ++i)
            value.items.push_back(copyValue(*object.value.as_array.values[i]));
        break;
    case Lumo_CObject_kNull:
        break;
    }
    return value;
}
} // namespace

EventRecorder& EventRecorder::instance()
{
    static EventRecorder recorder;
    return recorder;
}

// The same table is refilled on each call, so a pointer returned earlier sees the new contents
// too.
const LumoApi* EventRecorder::api(bool withPostEntry, int32_t major)
{
    const std::lock_guard<std::mutex> lock(mutex);
    entries.clear();
    // An unrelated first entry, so the post function is found by comparing names and not by
    // position.
    entries.push_back({"Lumo_SomethingElse", nullptr});
    if (withPostEntry)
        entries.push_back({LUMO_POST_COBJECT_NAME, reinterpret_cast<void (*)(void)>(&EventRecorder::post)});
    // The null name marks the end of the list.
    entries.push_back({nullptr, nullptr});
    table.major = major;
    table.minor = 7;
    // Taken after the last push_back, which may move the vector's storage.
    table.functions = entries.data();
    return &table;
}

bool EventRecorder::post(Lumo_Port port, Lumo_CObject* message)
{
    if (message == nullptr)
        return false;
    instance().record(port, *message);
    return true;
}

void EventRecorder::record(Lumo_Port port, const Lumo_CObject& message)
{
    RecordedEvent event;
    event.port = port;
    // Stamped before the copy and the lock, so that neither delays the recorded time.
    event.arrival = std::chrono::steady_clock::now();
    auto copied = copyValue(message);
    // An array such as ["ready", 5] becomes the name "ready" with the single value 5. A message
    // that is no array, or an empty one, is still recorded, with an empty name and no values.
    if (!copied.items.empty())
    {
        event.name = copied.items.front().asString;
        event.values.assign(copied.items.begin() + 1, copied.items.end());
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        recorded.push_back(std::move(event));
    }
    arrived.notify_all();
}

std::vector<RecordedEvent> EventRecorder::events() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return recorded;
}

std::vector<RecordedEvent> EventRecorder::eventsNamed(const std::string& name) const
{
    std::vector<RecordedEvent> result;
    // events() takes the lock itself; holding the mutex here as well would deadlock.
    for (auto& e : events())
        if (e.name == name)
            result.push_back(e);
    return result;
}

void EventRecorder::clear()
{
    const std::lock_guard<std::mutex> lock(mutex);
    recorded.clear();
}

std::optional<RecordedEvent>
EventRecorder::waitFor(const std::function<bool(const RecordedEvent&)>& predicate,
                       std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mutex);
    std::optional<RecordedEvent> found;
    // The predicate runs with the mutex held, so it must not call back into the recorder. The
    // search starts at the oldest event and is made before any waiting, so an event recorded
    // before the call matches at once; call clear() first to wait for a new one. On timeout the
    // result is empty.
    arrived.wait_for(lock, timeout,
                     [&]
                     {
                         for (auto& e : recorded)
                             if (predicate(e))
                             {
                                 found = e;
                                 return true;
                             }
                         return false;
                     });
    return found;
}

std::optional<RecordedEvent> EventRecorder::waitForName(const std::string& name,
                                                        std::chrono::milliseconds timeout)
{
    return waitFor([&](const RecordedEvent& e) { return e.name == name; }, timeout);
}
} // namespace kadenzo::test

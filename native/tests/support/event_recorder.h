#pragma once

#include <glintel/native_api.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kadenzo::test
{
// One value of a posted event, deep-copied from the library's objects.
struct RecordedValue
{
    Lumo_CObject_Type type = Lumo_CObject_kNull;
    bool asBool = false;
    int64_t asInt = 0;
    double asDouble = 0.0;
    std::string asString;
    std::vector<RecordedValue> items;
};

struct RecordedEvent
{
    Lumo_Port port = LUMO_ILLEGAL_PORT;
    std::string name;
    std::vector<RecordedValue> values;
    std::chrono::steady_clock::time_point arrival;
};

// Plays the UI runtime's side of the native API: hands the library a table
// with "Lumo_PostCObject" and records every array posted to any port.
class EventRecorder
{
public:
    static EventRecorder& instance();

    // The runtime table; without the post entry when `withPostEntry` is false.
    const LumoApi* api(bool withPostEntry = true, int32_t major = LUMO_API_MAJOR_VERSION);

    std::vector<RecordedEvent> events() const;
    std::vector<RecordedEvent> eventsNamed(const std::string& name) const;
    void clear();

    // Waits until an event matching `predicate` has arrived; returns it.
    std::optional<RecordedEvent> waitFor(const std::function<bool(const RecordedEvent&)>& predicate,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(30));
    std::optional<RecordedEvent> waitForName(const std::string& name,
                                             std::chrono::milliseconds timeout = std::chrono::seconds(30));

private:
    static bool post(Lumo_Port port, Lumo_CObject* message);
    void record(Lumo_Port port, const Lumo_CObject& message);

    mutable std::mutex mutex;
    std::condition_variable arrived;
    std::vector<RecordedEvent> recorded;
    std::vector<LumoApiEntry> entries;
    LumoApi table{};
};
} // namespace kadenzo::test

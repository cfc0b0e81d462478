#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kadenzo
{
// One event for the app module: a name and its values, posted as an array
// object to the app module's native port. Dropped silently while there is no
// port or no post entry.
class EventMessage
{
public:
    explicit EventMessage(std::string name);

    EventMessage& addBool(bool value);
    EventMessage& addInt32(int32_t value);
    EventMessage& addInt64(int64_t value);
    EventMessage& addDouble(double value);
    EventMessage& addString(std::string value);

    // Returns true when the runtime accepted the message.
    bool post() const;

    // True when posting would reach a port (port set and post entry present).
    static bool canPost();

private:
    using Value = std::variant<bool, int32_t, int64_t, double, std::string>;
    std::string name;
    std::vector<Value> values;
};
} // namespace kadenzo

/*
 * Builds one event as a name plus a list of typed values and hands it to the host runtime as a
 * flat array object. The add methods append in call order and return the message itself, so an
 * event can be chained in one expression that ends in post(). Posting reads the port and the post
 * entry from the shared interface state and returns false when either is missing.
 */
#include "interface/event_message.h"

#include "interface/interface_state.h"

#include <memory>

namespace kadenzo
{
EventMessage::EventMessage(std::string eventName) : name(std::move(eventName)) {}

EventMessage& EventMessage::addBool(bool value)
{
    // The argument's type selects the variant alternative, and post() derives the object type from
    // that alternative, so a bool is not turned into an integer on the way.
    values.emplace_back(value);
    return *this;
}

EventMessage& EventMessage::addInt32(int32_t value)
{
    values.emplace_back(value);
    return *this;
}

EventMessage& EventMessage::addInt64(int64_t value)
{
    values.emplace_back(value);
    return *this;
}

EventMessage& EventMessage::addDouble(double value)
{
    values.emplace_back(value);
    return *this;
}

EventMessage& EventMessage::addString(std::string value)
{
    values.emplace_back(std::move(value));
    return *this;
}

// Gives only a snapshot: the port or the entry can change before a following post(), which
// therefore checks again for itself.
bool EventMessage::canPost()
{
    auto& state = interfaceState();
    return state.port.load() != LUMO_ILLEGAL_PORT && state.postEntry.load() != nullptr;
}

bool EventMessage::post() const
{
    auto& state = interfaceState();
    // Each atomic is loaded once into a local, so the values tested are the ones used for the call
    // even if stopLibrary() clears the entry meanwhile.
    const auto port = state.port.load();
    const auto postEntry = state.postEntry.load();
    if (port == LUMO_ILLEGAL_PORT || postEntry == nullptr)
        return false;

    // The runtime deep-copies the message during the call, so everything
    // here lives on this frame: the strings point into our own copies.
    std::vector<Lumo_CObject> objects(values.size() + 1);
    std::vector<Lumo_CObject*> pointers(objects.size());
    std::vector<std::string> texts;
    // Reserved for the case that every value is a string. A reallocation would move short strings
    // along with their characters and leave the pointers already stored in objects dangling.
    texts.reserve(values.size() + 1);

    texts.push_back(name);
    objects[0].type = Lumo_CObject_kString;
    objects[0].value.as_string = texts.back().data();

    for (size_t i = 0; i < values.size(); ++i)
    {
        // Slot 0 holds the name, so value i goes to slot i + 1.
        auto& object = objects[i + 1];
        const auto& value = values[i];
        if (auto* b = std::get_if<bool>(&value))
        {
            object.type = Lumo_CObject_kBool;
            object.value.as_bool = *b;
        }
        else if (auto* i32 = std::get_if<int32_t>(&value))
        {
            object.type = Lumo_CObject_kInt32;
            object.value.as_int32 = *i32;
        }
        else if (auto* i64 = std::get_if<int64_t>(&value))
        {
            object.type = Lumo_CObject_kInt64;
            object.value.as_int64 = *i64;
        }
        else if (auto* d = std::get_if<double>(&value))
        {
            object.type = Lumo_CObject_kDouble;
            object.value.as_double = *d;
        }
        else
        {
            texts.push_back(std::get<std::string>(value));
            object.type = Lumo_CObject_kString;
            object.value.as_string = texts.back().data();
        }
    }

    // objects keeps its size from here on, so the element addresses stay valid during the call.
    for (size_t i = 0; i < objects.size(); ++i)
        pointers[i] = &objects[i];

    Lumo_CObject array{};
    array.type = Lumo_CObject_kArray;
    array.value.as_array.length = static_cast<intptr_t>(pointers.size());
    array.value.as_array.values = pointers.data();
    return postEntry(port, &array);
}
} // namespace kadenzo

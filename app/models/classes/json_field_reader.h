#pragma once

#include "models/classes/iso_date_time.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace kadenzo
{

// Reads the typed fields of one JSON object (nlohmann's plain or ordered
// kind). An absent or null field is none, or throws std::invalid_argument
// when it is required; a field of another kind always throws. Messages
// start with `what` and name the key. Used on any thread, on the caller's
// object only.
template <typename Json> class JsonFieldReader
{
public:
    JsonFieldReader(const Json& json, const char* what) : m_json(json), m_what(what) {}

    std::optional<std::int64_t> integer(const char* key, bool required = false) const
    {
        const Json* value = find(key, required);
        if (value == nullptr)
        {
            return std::nullopt;
        }
        if (!value->is_number_integer())
        {
            fail("not an integer: ", key);
        }
        return value->template get<std::int64_t>();
    }

    std::optional<QString> text(const char* key, bool required = false) const
    {
        const Json* value = find(key, required);
        if (value == nullptr)
        {
            return std::nullopt;
        }
        if (!value->is_string())
        {
            fail("not a text: ", key);
        }
        return QString::fromStdString(value->template get<std::string>());
    }

    std::optional<bool> boolean(const char* key, bool required = false) const
    {
        const Json* value = find(key, required);
        if (value == nullptr)
        {
            return std::nullopt;
        }
        if (!value->is_boolean())
        {
            fail("not a boolean: ", key);
        }
        return value->template get<bool>();
    }

    // An ISO 8601 text.
    std::optional<QDateTime> dateTime(const char* key, bool required = false) const
    {
        const std::optional<QString> value = text(key, required);
        if (!value)
        {
            return std::nullopt;
        }
        std::optional<QDateTime> parsed = parseIsoDateTime(*value);
        if (!parsed)
        {
            fail("not a date-time: ", key);
        }
        return parsed;
    }

private:
    const Json* find(const char* key, bool required) const
    {
        const auto it = m_json.find(key);
        if (it == m_json.end() || it->is_null())
        {
            if (required)
            {
                fail("missing ", key);
            }
            return nullptr;
        }
        return &*it;
    }

    [[noreturn]] void fail(const char* problem, const char* key) const
    {
        throw std::invalid_argument(std::string(m_what) + ": " + problem + key);
    }

    const Json& m_json;
    const char* m_what;
};

} // namespace kadenzo

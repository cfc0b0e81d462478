/*
 * Reads parsed JSON under strict type checks and reports the first mismatch as an exception that
 * names its place. A reader pairs a reference to a value with the path that led there; at() and
 * element() step down and extend the path, and the conversions check the type before they read.
 * Readers do not own the JSON, so the document must outlive them.
 */
#include "services/api/reading_failure.h"

namespace kadenzo
{

// The "<root>" text appears only in the message; keyPath() stays empty for a mismatch at the top
// level.
ReadingFailure::ReadingFailure(const QString& keyPath)
    : std::runtime_error("unexpected answer at " +
                         (keyPath.isEmpty() ? std::string("<root>") : keyPath.toStdString())),
      m_keyPath(keyPath)
{
}

JsonReader::JsonReader(const nlohmann::json& value, QString path) : m_value(value), m_path(std::move(path)) {}

// Static because readers keep a reference to it; a local null would be gone once at() returned.
const nlohmann::json& JsonReader::missing()
{
    static const nlohmann::json null;
    return null;
}

void JsonReader::fail() const
{
    throw ReadingFailure(m_path);
}

// A missing key does not fail here: it yields a reader on null that already has the full path,
// such as "[2].bpms". A required conversion then fails with that path, while an optional one
// returns nullopt.
JsonReader JsonReader::at(const char* key) const
{
    requireObject();
    const QString path =
        m_path.isEmpty() ? QString::fromUtf8(key) : m_path + QLatin1Char('.') + QString::fromUtf8(key);
    const auto found = m_value.find(key);
    return JsonReader(found == m_value.end() ? missing() : *found, path);
}

JsonReader JsonReader::element(std::size_t index) const
{
    requireArray();
    return JsonReader(m_value.at(index), m_path + QStringLiteral("[%1]").arg(index));
}

void JsonReader::requireObject() const
{
    if (!m_value.is_object())
    {
        fail();
    }
}

void JsonReader::requireArray() const
{
    if (!m_value.is_array())
    {
        fail();
    }
}

std::int64_t JsonReader::toInt() const
{
    // Tested first because is_number_integer() is also true for unsigned values. Without the range
    // check, 9223372036854775808 would turn negative in the cast.
    if (m_value.is_number_unsigned())
    {
        const auto value = m_value.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(INT64_MAX))
        {
            fail();
        }
        return static_cast<std::int64_t>(value);
    }
    if (!m_value.is_number_integer())
    {
        fail();
    }
    return m_value.get<std::int64_t>();
}

double JsonReader::toNumber() const
{
    if (!m_value.is_number())
    {
        fail();
    }
    return m_value.get<double>();
}

QString JsonReader::toText() const
{
    if (!m_value.is_string())
    {
        fail();
    }
    return QString::fromStdString(m_value.get_ref<const std::string&>());
}

bool JsonReader::toBool() const
{
    if (!m_value.is_boolean())
    {
        fail();
    }
    return m_value.get<bool>();
}

// Only a missing or null value gives nullopt; a value of another type, such as "5" in quotes,
// still fails.
std::optional<std::int64_t> JsonReader::optionalInt(const char* key) const
{
    const JsonReader value = at(key);
    return value.isNull() ? std::nullopt : std::optional<std::int64_t>(value.toInt());
}

std::optional<double> JsonReader::optionalNumber(const char* key) const
{
    const JsonReader value = at(key);
    return value.isNull() ? std::nullopt : std::optional<double>(value.toNumber());
}

std::optional<QString> JsonReader::optionalText(const char* key) const
{
    const JsonReader value = at(key);
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toText());
}

std::optional<bool> JsonReader::optionalBool(const char* key) const
{
    const JsonReader value = at(key);
    return value.isNull() ? std::nullopt : std::optional<bool>(value.toBool());
}

} // namespace kadenzo

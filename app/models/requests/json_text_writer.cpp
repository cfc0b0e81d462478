/*
 * Builds JSON by appending pieces straight to the caller's string. The writer keeps no nesting
 * state: callers open and close brackets with raw(), name each member with key() and follow it
 * with one value. The optional overloads forward to the plain ones or write null.
 */
#include "models/requests/json_text_writer.h"

#include <charconv>
#include <cmath>

namespace kadenzo
{

void JsonTextWriter::key(const char* name, bool first)
{
    if (!first)
    {
        m_out += ',';
    }
    m_out += '"';
    m_out += name;
    m_out += "\":";
}

void JsonTextWriter::integer(std::int64_t value)
{
    char buffer[24];
    // The longest value, -9223372036854775808, takes 20 characters, so the buffer always has room.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, result.ptr);
}

void JsonTextWriter::integer(const std::optional<std::int64_t>& value)
{
    value ? integer(*value) : null();
}

void JsonTextWriter::real(double value)
{
    if (!std::isfinite(value))
    {
        null();
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::string_view written(buffer, static_cast<std::size_t>(result.ptr - buffer));
    m_out.append(written);
    // The shortest form of 1.0 is "1", which gets ".0" here; 0.5 and 1e+20 already read as reals
    // and stay as they are.
    if (written.find_first_of(".e") == std::string_view::npos)
    {
        m_out += ".0";
    }
}

void JsonTextWriter::real(const std::optional<double>& value)
{
    value ? real(*value) : null();
}

void JsonTextWriter::text(const QString& value)
{
    static const char* const hex = "0123456789abcdef";
    const QByteArray utf8 = value.toUtf8();
    m_out += '"';
    for (const char c : utf8)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            m_out += '\\';
            m_out += c;
        }
        else if (byte < 0x20)
        {
            m_out += "\\u00";
            m_out += hex[byte >> 4];
            m_out += hex[byte & 0xf];
        }
        else
        {
            m_out += c;
        }
    }
    m_out += '"';
}

void JsonTextWriter::text(const std::optional<QString>& value)
{
    value ? text(*value) : null();
}

} // namespace kadenzo

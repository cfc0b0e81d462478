#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace kadenzo
{

// Appends JSON values to a text without building a document first: the
// writer of the large request bodies. Reals always carry a fraction part or
// an exponent (1.0); values JSON cannot hold are written as null.
class JsonTextWriter
{
public:
    explicit JsonTextWriter(std::string& out) : m_out(out) {}

    // `"key":` preceded by a comma unless it is the first key of its object.
    void key(const char* name, bool first = false);
    void integer(std::int64_t value);
    void integer(const std::optional<std::int64_t>& value);
    void real(double value);
    void real(const std::optional<double>& value);
    void text(const QString& value);
    void text(const std::optional<QString>& value);
    void null() { m_out += "null"; }
    void raw(char c) { m_out += c; }

private:
    std::string& m_out;
};

} // namespace kadenzo

#pragma once

#include <stdexcept>
#include <string>

namespace kadenzo
{

// A failed SQLite call: the result code and SQLite's message.
class SqlError : public std::runtime_error
{
public:
    SqlError(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

} // namespace kadenzo

#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kadenzo
{

// One SQLite value as it reads back: NULL, INTEGER, REAL or TEXT.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// One result row: column names with their values, in select order.
using SqlRow = std::vector<std::pair<std::string, SqlValue>>;

inline bool isNull(const SqlValue& value)
{
    return std::holds_alternative<std::monostate>(value);
}

} // namespace kadenzo

#pragma once

#include "services/database/sql_value.h"

#include <nlohmann/json.hpp>

namespace kadenzo
{

// A value as JSON, keeping SQLite's storage class: INTEGER as an integer,
// REAL as a number with a fraction part, TEXT as text, NULL as null.
nlohmann::ordered_json sqlValueToJson(const SqlValue& value);
// A row as a JSON object keyed by column name, in select order.
nlohmann::ordered_json sqlRowToJson(const SqlRow& row);

} // namespace kadenzo

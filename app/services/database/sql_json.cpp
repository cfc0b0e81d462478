/*
 * Turns SQLite values and rows into JSON, a row passing each of its columns through
 * sqlValueToJson.
 */
#include "services/database/sql_json.h"

namespace kadenzo
{

nlohmann::ordered_json sqlValueToJson(const SqlValue& value)
{
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return *integer;
    if (const auto* real = std::get_if<double>(&value))
        return *real;
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    // Only std::monostate, the NULL case, gets this far.
    return nullptr;
}

nlohmann::ordered_json sqlRowToJson(const SqlRow& row)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // A repeated column name keeps its first place and takes the last value.
    for (const auto& [column, value] : row)
        object[column] = sqlValueToJson(value);
    return object;
}

} // namespace kadenzo

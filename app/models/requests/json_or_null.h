#pragma once

#include "models/classes/iso_date_time.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <type_traits>

namespace kadenzo
{

// A request body's value, or null when there is none: texts as UTF-8, dates
// in the ISO form the backend reads.
template <typename T> nlohmann::ordered_json orNull(const std::optional<T>& value)
{
    if (!value)
    {
        return nullptr;
    }
    if constexpr (std::is_same_v<T, QString>)
    {
        return value->toStdString();
    }
    else if constexpr (std::is_same_v<T, QDateTime>)
    {
        return formatIsoDateTime(*value).toStdString();
    }
    else
    {
        return *value;
    }
}

} // namespace kadenzo

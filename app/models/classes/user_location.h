#pragma once

#include "models/database/user.h"

#include <QString>

#include <functional>
#include <optional>

namespace kadenzo
{

// The place data the profile text is built from: the country table's
// localised names and each country's region codes. The country and region
// tables supply them.
struct LocationLookup
{
    std::function<std::optional<QString>(const QString& countryCode)> countryName;
    std::function<bool(const QString& countryCode, const QString& regionCode)> hasRegion;
};

// The place shown on a profile: "city, region code, country", leaving out
// what is missing or unknown; the city alone, or "-", without a known country.
QString userLocation(const User& user, const LocationLookup& lookup);

} // namespace kadenzo

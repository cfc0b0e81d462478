/*
 * Resolves the country first, because a region is shown only along with a known country; without
 * one the text falls back to the city or a dash.
 */
#include "models/classes/user_location.h"

#include <QStringList>

namespace kadenzo
{

QString userLocation(const User& user, const LocationLookup& lookup)
{
    const bool hasCity = user.city.has_value();
    std::optional<QString> country;
    if (user.countryCode && lookup.countryName)
    {
        country = lookup.countryName(*user.countryCode);
    }
    if (!country)
    {
        return hasCity ? *user.city : QStringLiteral("-");
    }
    QStringList parts;
    if (hasCity)
    {
        parts.append(*user.city);
    }
    // A country was found, so countryCode is set and can be dereferenced here.
    if (user.regionCode && lookup.hasRegion && lookup.hasRegion(*user.countryCode, *user.regionCode))
    {
        parts.append(*user.regionCode);
    }
    parts.append(*country);
    return parts.join(QStringLiteral(", "));
}

} // namespace kadenzo

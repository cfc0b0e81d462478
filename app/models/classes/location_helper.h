#pragma once

#include "models/classes/user_location.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class AppLocalizations;

namespace kadenzo
{

// One country a user can pick: its code (what the server stores) and its
// name in the language of the table it was read with.
struct Country
{
    QString code;
    QString name;

    // The flag: each letter of the code as its regional indicator symbol
    // ("DE" gives U+1F1E9 U+1F1EA); whether it shows as a flag is the font's matter.
    QString flagEmoji() const;

    bool operator==(const Country& other) const { return code == other.code && name == other.name; }
};

// One state, province or territory; its name is the same in every language.
struct Region
{
    QString code;
    QString name;

    bool operator==(const Region& other) const { return code == other.code && name == other.name; }
};

// The fixed place data of profiles: the 237 countries in their fixed order
// and the regions of the United States, Brazil and Canada. Codes compare
// exactly (Roraima's code is "RR " with its blank). Names are read from the
// text table each call, so they follow the app's language. Any thread.
namespace LocationHelper
{
constexpr int kCountryCount = 237;

// Every country, in list order, named from `texts`.
QList<Country> countries(const AppLocalizations& texts);
// The codes alone, in list order.
const QStringList& countryCodes();
// The position of `code` in the list, or -1.
int countryIndex(const QString& code);
// The country of `code` named from `texts`, or none.
std::optional<Country> country(const QString& code, const AppLocalizations& texts);

// A new list of the regions of a country code; empty for none and for
// every country without regions.
QList<Region> getRegions(const std::optional<QString>& countryCode);
inline QList<Region> getRegions(const std::optional<Country>& country)
{
    return getRegions(country ? std::optional<QString>(country->code) : std::nullopt);
}
// The region of `regionCode` in the country's list, or none.
std::optional<Region> region(const QString& countryCode, const QString& regionCode);

// The profile place's look-up over the table `texts` gives at each use
// (none: names are unknown and only the city shows).
LocationLookup lookup(std::function<const AppLocalizations*()> texts);
} // namespace LocationHelper

} // namespace kadenzo

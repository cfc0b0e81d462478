// The country and region tables and the profile's place text.
#include "app_localizations.h"
#include "models/classes/location_helper.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

namespace kadenzo::test
{
namespace
{

// Pins the contents of the location tables and the text put together from them, using real
// localizations fetched by language code. The first test looks at regions per country, the second
// at the country list and its flags, the third at names when the language changes, and the last
// feeds User values through userLocation(). LocationHelper is called statically throughout, and
// its lookup() takes a callback that returns the localizations, so the owning pointers here have
// to outlive the lookup.
std::unique_ptr<AppLocalizations> table(const char* language)
{
    return lookupAppLocalizations(QLocale(QString::fromLatin1(language)));
}

QStringList codesOf(const QList<Region>& regions)
{
    QStringList codes;
    for (const Region& region : regions)
    {
        codes.append(region.code);
    }
    return codes;
}

TEST(LocationTablesTest, RegionsExistForTheUnitedStatesBrazilAndCanadaOnly)
{
    // No country, a country without regions and a lower-case code all give an empty list, so the
    // match on the country code is case-sensitive.
    EXPECT_TRUE(LocationHelper::getRegions(std::optional<QString>()).isEmpty());
    EXPECT_TRUE(LocationHelper::getRegions(QStringLiteral("DE")).isEmpty());
    EXPECT_TRUE(LocationHelper::getRegions(QStringLiteral("us")).isEmpty());

    const QList<Region> us = LocationHelper::getRegions(QStringLiteral("US"));
    ASSERT_EQ(us.size(), 51);
    EXPECT_EQ(us.first(), (Region{QStringLiteral("AL"), QStringLiteral("Alabama")}));
    EXPECT_EQ(us.last(), (Region{QStringLiteral("WY"), QStringLiteral("Wyoming")}));
    const QStringList codes = codesOf(us);
    // The order follows names, not codes: Delaware (DE), District of Columbia (DC), Florida (FL).
    // Sorting by code would put DC before DE and fail here.
    EXPECT_EQ(codes.indexOf(QStringLiteral("DC")), codes.indexOf(QStringLiteral("DE")) + 1);
    EXPECT_EQ(codes.indexOf(QStringLiteral("FL")), codes.indexOf(QStringLiteral("DC")) + 1);
    EXPECT_EQ(us[codes.indexOf(QStringLiteral("DC"))].name, QStringLiteral("District of Columbia"));
    // In alphabetical order of the names.
    for (qsizetype i = 1; i < us.size(); ++i)
    {
        // The comparison is strict, so a region name listed twice fails as well as one out of
        // order.
        EXPECT_LT(us[i - 1].name, us[i].name);
    }

    EXPECT_EQ(LocationHelper::getRegions(QStringLiteral("CA")).size(), 13);
    const QList<Region> brazil = LocationHelper::getRegions(QStringLiteral("BR"));
    EXPECT_EQ(brazil.size(), 27);
    // Roraima's code is stored with a trailing space and matched exactly, so "RR " is found while
    // "RR" gives nullopt. Trimming either the table or the argument would change both results.
    EXPECT_EQ(LocationHelper::region(QStringLiteral("BR"), QStringLiteral("RR ")),
              (Region{QStringLiteral("RR "), QStringLiteral("Roraima")}));
    EXPECT_EQ(LocationHelper::region(QStringLiteral("BR"), QStringLiteral("RR")), std::nullopt);
    EXPECT_EQ(LocationHelper::region(QStringLiteral("BR"), QStringLiteral("SP"))->name,
              QStringLiteral("São Paulo"));
}

TEST(LocationTablesTest, TheCountryListHasItsCodesInOrderWithFlags)
{
    const auto english = table("en");
    const QList<Country> countries = LocationHelper::countries(*english);
    ASSERT_EQ(countries.size(), 237);
    EXPECT_EQ(countries.first(), (Country{QStringLiteral("AF"), QStringLiteral("Afghanistan")}));
    EXPECT_EQ(countries.last().code, QStringLiteral("ZW"));
    const QStringList& codes = LocationHelper::countryCodes();
    QStringList unique = codes;
    // removeDuplicates() returns how many entries it took out, so 0 means the codes are unique. It
    // works on a copy because countryCodes() hands out a const reference.
    EXPECT_EQ(unique.removeDuplicates(), 0);
    for (const char* in : {"AC", "XK", "US", "GB", "DE"})
    {
        EXPECT_TRUE(codes.contains(QString::fromLatin1(in))) << in;
    }
    for (const char* out : {"SZ", "AQ", "VC", "TL", "UM"})
    {
        EXPECT_FALSE(codes.contains(QString::fromLatin1(out))) << out;
    }
    const std::optional<Country> germany = LocationHelper::country(QStringLiteral("DE"), *english);
    ASSERT_TRUE(germany);
    // A flag is two regional indicator symbols, counted from 0x1F1E6 for A: D is 3 further on
    // (0x1F1E9) and E is 4 (0x1F1EA). toUcs4() joins the surrogate pairs that UTF-16 needs for
    // them.
    EXPECT_EQ(germany->flagEmoji().toUcs4(), (QList<uint>{0x1F1E9, 0x1F1EA}));
    EXPECT_EQ(LocationHelper::country(QStringLiteral("ZZ"), *english), std::nullopt);
}

TEST(LocationTablesTest, NamesFollowTheLanguageOfEachUse)
{
    const auto german = table("de");
    const auto english = table("en");
    const AppLocalizations* current = german.get();
    // The callback captures the pointer by reference, so reassigning `current` below changes what
    // the existing lookup answers. A lookup that kept the first language would still say
    // "Deutschland".
    const LocationLookup lookup = LocationHelper::lookup([&current] { return current; });
    EXPECT_EQ(lookup.countryName(QStringLiteral("DE")), QStringLiteral("Deutschland"));
    current = english.get();
    EXPECT_EQ(lookup.countryName(QStringLiteral("DE")), QStringLiteral("Germany"));
    // The codes and the order stay the same in every language.
    const QList<Country> inGerman = LocationHelper::countries(*german);
    const QList<Country> inEnglish = LocationHelper::countries(*english);
    for (qsizetype i = 0; i < inGerman.size(); ++i)
    {
        EXPECT_EQ(inGerman[i].code, inEnglish[i].code);
    }
}

TEST(LocationTablesTest, TheProfilePlaceNamesWhatIsKnown)
{
    const auto english = table("en");
    const LocationLookup lookup = LocationHelper::lookup([&english] { return english.get(); });
    struct Case
    {
        std::optional<QString> country;
        std::optional<QString> region;
        std::optional<QString> city;
        QString shown;
    };
    // The parts run city, region code, country name, and unknown or absent ones drop out with
    // their comma. "RR " keeps its space and gives "RR , Brazil", the unmatched "RR" leaves just
    // "Brazil", the unknown country "QQ" leaves the city, and with nothing at all the text is "-".
    const Case cases[] = {
        {QStringLiteral("CA"), QStringLiteral("AB"), QStringLiteral("Calgary"),
         QStringLiteral("Calgary, AB, Canada")},
        {QStringLiteral("DE"), std::nullopt, std::nullopt, QStringLiteral("Germany")},
        {QStringLiteral("BR"), QStringLiteral("RR "), std::nullopt, QStringLiteral("RR , Brazil")},
        {QStringLiteral("BR"), QStringLiteral("RR"), std::nullopt, QStringLiteral("Brazil")},
        {QStringLiteral("QQ"), std::nullopt, QStringLiteral("Atlantis"), QStringLiteral("Atlantis")},
        {std::nullopt, std::nullopt, std::nullopt, QStringLiteral("-")},
    };
    for (const Case& c : cases)
    {
        User user;
        user.countryCode = c.country;
        user.regionCode = c.region;
        user.city = c.city;
        EXPECT_EQ(userLocation(user, lookup), c.shown) << c.shown.toStdString();
    }
}

} // namespace
} // namespace kadenzo::test

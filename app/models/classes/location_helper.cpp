/*
 * Serves country and region data for address choices from constant tables. One country table ties
 * each code to the AppLocalizations method that gives its name, so names are fetched in the
 * language of the texts passed in. The code list is derived from that table and keeps its order,
 * which lets an index found in one be used in the other. Regions exist for three countries and
 * have fixed, untranslated names. lookup wraps the country and region searches as callables for
 * code that should not depend on the localization class.
 */
#include "models/classes/location_helper.h"

#include "app_localizations.h"

#include <array>

namespace kadenzo
{

namespace
{
using CountryName = QString (AppLocalizations::*)() const;

// One row of the country table. The table's size is fixed by kCountryCount, so adding or removing
// a country means changing that constant too: a surplus row does not compile, while a missing one
// leaves a last row with null pointers that countryCodes and countries would still read. Rows
// follow the English names roughly and are not sorted again after translation; northMacedonia, for
// example, stands between macao and madagascar.
struct CountryEntry
{
    // Two upper-case ASCII letters. Searches compare them exactly, and flagEmoji calculates with
    // their values.
    const char* code;
    // A pointer to the method instead of a finished text, because the language is not known when
    // the table is built.
    CountryName name;
};

// ISO 3166-1 alpha-2 without AQ, BL, BV, HM, KN, LC, MF, PM, SH, SZ, TF, TL,
// UM and VC, with Ascension Island (AC) and Kosovo (XK) added.
const std::array<CountryEntry, LocationHelper::kCountryCount> kCountries{{
    {"AF", &AppLocalizations::afghanistan},
    {"AX", &AppLocalizations::alandIslands},
    {"AL", &AppLocalizations::albania},
    {"DZ", &AppLocalizations::algeria},
    {"AS", &AppLocalizations::americanSamoa},
    {"AD", &AppLocalizations::andorra},
    {"AO", &AppLocalizations::angola},
    {"AI", &AppLocalizations::anguilla},
    {"AG", &AppLocalizations::antiguaAndBarbuda},
    {"AR", &AppLocalizations::argentina},
    {"AM", &AppLocalizations::armenia},
    {"AW", &AppLocalizations::aruba},
    {"AC", &AppLocalizations::ascensionIsland},
    {"AU", &AppLocalizations::australia},
    {"AT", &AppLocalizations::austria},
    {"AZ", &AppLocalizations::azerbaijan},
    {"BS", &AppLocalizations::bahamas},
    {"BH", &AppLocalizations::bahrain},
    {"BD", &AppLocalizations::bangladesh},
    {"BB", &AppLocalizations::barbados},
    {"BY", &AppLocalizations::belarus},
    {"BE", &AppLocalizations::belgium},
    {"BZ", &AppLocalizations::belize},
    {"BJ", &AppLocalizations::benin},
    {"BM", &AppLocalizations::bermuda},
    {"BT", &AppLocalizations::bhutan},
    {"BO", &AppLocalizations::bolivia},
    {"BA", &AppLocalizations::bosniaAndHerzegovina},
    {"BW", &AppLocalizations::botswana},
    {"BR", &AppLocalizations::brazil},
    {"IO", &AppLocalizations::britishIndianOceanTerritory},
    {"VG", &AppLocalizations::britishVirginIslands},
    {"BN", &AppLocalizations::brunei},
    {"BG", &AppLocalizations::bulgaria},
    {"BF", &AppLocalizations::burkinaFaso},
    {"BI", &AppLocalizations::burundi},
    {"KH", &AppLocalizations::cambodia},
    {"CM", &AppLocalizations::cameroon},
    {"CA", &AppLocalizations::canada},
    {"CV", &AppLocalizations::capeVerde},
    {"BQ", &AppLocalizations::caribbeanNetherlands},
    {"KY", &AppLocalizations::caymanIslands},
    {"CF", &AppLocalizations::centralAfricanRepublic},
    {"TD", &AppLocalizations::chad},
    {"CL", &AppLocalizations::chile},
    {"CN", &AppLocalizations::chinaCountry},
    {"CX", &AppLocalizations::christmasIsland},
    {"CC", &AppLocalizations::cocosKeelingIslands},
    {"CO", &AppLocalizations::colombia},
    {"KM", &AppLocalizations::comoros},
    {"CG", &AppLocalizations::congoBrazzaville},
    {"CD", &AppLocalizations::congoKinshasa},
    {"CK", &AppLocalizations::cookIslands},
    {"CR", &AppLocalizations::costaRica},
    {"HR", &AppLocalizations::croatia},
    {"CU", &AppLocalizations::cuba},
    {"CW", &AppLocalizations::curacao},
    {"CY", &AppLocalizations::cyprus},
    {"CZ", &AppLocalizations::czechia},
    {"DK", &AppLocalizations::denmark},
    {"DJ", &AppLocalizations::djibouti},
    {"DM", &AppLocalizations::dominica},
    {"DO", &AppLocalizations::dominicanRepublic},
    {"EC", &AppLocalizations::ecuador},
    {"EG", &AppLocalizations::egypt},
    {"SV", &AppLocalizations::elSalvador},
    {"GQ", &AppLocalizations::equatorialGuinea},
    {"ER", &AppLocalizations::eritrea},
    {"EE", &AppLocalizations::estonia},
    {"ET", &AppLocalizations::ethiopia},
    {"FK", &AppLocalizations::falklandIslands},
    {"FO", &AppLocalizations::faroeIslands},
    {"FJ", &AppLocalizations::fiji},
    {"FI", &AppLocalizations::finland},
    {"FR", &AppLocalizations::france},
    {"GF", &AppLocalizations::frenchGuiana},
    {"PF", &AppLocalizations::frenchPolynesia},
    {"GA", &AppLocalizations::gabon},
    {"GM", &AppLocalizations::gambia},
    {"GE", &AppLocalizations::georgia},
    {"DE", &AppLocalizations::germany},
    {"GH", &AppLocalizations::ghana},
    {"GI", &AppLocalizations::gibraltar},
    {"GR", &AppLocalizations::greece},
    {"GL", &AppLocalizations::greenland},
    {"GD", &AppLocalizations::grenada},
    {"GP", &AppLocalizations::guadeloupe},
    {"GU", &AppLocalizations::guam},
    {"GT", &AppLocalizations::guatemala},
    {"GG", &AppLocalizations::guernsey},
    {"GN", &AppLocalizations::guinea},
    {"GW", &AppLocalizations::guineaBissau},
    {"GY", &AppLocalizations::guyana},
    {"HT", &AppLocalizations::haiti},
    {"HN", &AppLocalizations::honduras},
    {"HK", &AppLocalizations::hongKong},
    {"HU", &AppLocalizations::hungary},
    {"IS", &AppLocalizations::iceland},
    {"IN", &AppLocalizations::india},
    {"ID", &AppLocalizations::indonesia},
    {"IR", &AppLocalizations::iran},
    {"IQ", &AppLocalizations::iraq},
    {"IE", &AppLocalizations::ireland},
    {"IM", &AppLocalizations::isleOfMan},
    {"IL", &AppLocalizations::israel},
    {"IT", &AppLocalizations::italy},
    {"CI", &AppLocalizations::ivoryCoast},
    {"JM", &AppLocalizations::jamaica},
    {"JP", &AppLocalizations::japan},
    {"JE", &AppLocalizations::jersey},
    {"JO", &AppLocalizations::jordan},
    {"KZ", &AppLocalizations::kazakhstan},
    {"KE", &AppLocalizations::kenya},
    {"KI", &AppLocalizations::kiribati},
    {"XK", &AppLocalizations::kosovo},
    {"KW", &AppLocalizations::kuwait},
    {"KG", &AppLocalizations::kyrgyzstan},
    {"LA", &AppLocalizations::laos},
    {"LV", &AppLocalizations::latvia},
    {"LB", &AppLocalizations::lebanon},
    {"LS", &AppLocalizations::lesotho},
    {"LR", &AppLocalizations::liberia},
    {"LY", &AppLocalizations::libya},
    {"LI", &AppLocalizations::liechtenstein},
    {"LT", &AppLocalizations::lithuania},
    {"LU", &AppLocalizations::luxembourg},
    {"MO", &AppLocalizations::macao},
    {"MK", &AppLocalizations::northMacedonia},
    {"MG", &AppLocalizations::madagascar},
    {"MW", &AppLocalizations::malawi},
    {"MY", &AppLocalizations::malaysia},
    {"MV", &AppLocalizations::maldives},
    {"ML", &AppLocalizations::mali},
    {"MT", &AppLocalizations::malta},
    {"MH", &AppLocalizations::marshallIslands},
    {"MQ", &AppLocalizations::martinique},
    {"MR", &AppLocalizations::mauritania},
    {"MU", &AppLocalizations::mauritius},
    {"YT", &AppLocalizations::mayotte},
    {"MX", &AppLocalizations::mexico},
    {"FM", &AppLocalizations::micronesia},
    {"MD", &AppLocalizations::moldova},
    {"MC", &AppLocalizations::monaco},
    {"MN", &AppLocalizations::mongolia},
    {"ME", &AppLocalizations::montenegro},
    {"MS", &AppLocalizations::montserrat},
    {"MA", &AppLocalizations::morocco},
    {"MZ", &AppLocalizations::mozambique},
    {"MM", &AppLocalizations::myanmar},
    {"NA", &AppLocalizations::namibia},
    {"NR", &AppLocalizations::nauru},
    {"NP", &AppLocalizations::nepal},
    {"NL", &AppLocalizations::netherlands},
    {"NC", &AppLocalizations::newCaledonia},
    {"NZ", &AppLocalizations::newZealand},
    {"NI", &AppLocalizations::nicaragua},
    {"NE", &AppLocalizations::niger},
    {"NG", &AppLocalizations::nigeria},
    {"NU", &AppLocalizations::niue},
    {"NF", &AppLocalizations::norfolkIsland},
    {"MP", &AppLocalizations::northernMarianaIslands},
    {"KP", &AppLocalizations::northKorea},
    {"NO", &AppLocalizations::norway},
    {"OM", &AppLocalizations::oman},
    {"PK", &AppLocalizations::pakistan},
    {"PW", &AppLocalizations::palau},
    {"PS", &AppLocalizations::palestine},
    {"PA", &AppLocalizations::panama},
    {"PG", &AppLocalizations::papuaNewGuinea},
    {"PY", &AppLocalizations::paraguay},
    {"PE", &AppLocalizations::peru},
    {"PH", &AppLocalizations::philippines},
    {"PN", &AppLocalizations::pitcairnIslands},
    {"PL", &AppLocalizations::poland},
    {"PT", &AppLocalizations::portugal},
    {"PR", &AppLocalizations::puertoRico},
    {"QA", &AppLocalizations::qatar},
    {"RE", &AppLocalizations::reunion},
    {"RO", &AppLocalizations::romania},
    {"RU", &AppLocalizations::russia},
    {"RW", &AppLocalizations::rwanda},
    {"WS", &AppLocalizations::samoa},
    {"SM", &AppLocalizations::sanMarino},
    {"ST", &AppLocalizations::saoTomeAndPrincipe},
    {"SA", &AppLocalizations::saudiArabia},
    {"SN", &AppLocalizations::senegal},
    {"RS", &AppLocalizations::serbia},
    {"SC", &AppLocalizations::seychelles},
    {"SL", &AppLocalizations::sierraLeone},
    {"SG", &AppLocalizations::singapore},
    {"SX", &AppLocalizations::sintMaarten},
    {"SK", &AppLocalizations::slovakia},
    {"SI", &AppLocalizations::slovenia},
    {"SB", &AppLocalizations::solomonIslands},
    {"SO", &AppLocalizations::somalia},
    {"ZA", &AppLocalizations::southAfrica},
    {"GS", &AppLocalizations::georgiaAndTheSouthSandwichIslands},
    {"KR", &AppLocalizations::southKorea},
    {"SS", &AppLocalizations::southSudan},
    {"ES", &AppLocalizations::spain},
    {"LK", &AppLocalizations::sriLanka},
    {"SD", &AppLocalizations::sudan},
    {"SR", &AppLocalizations::suriname},
    {"SJ", &AppLocalizations::svalbardAndJanMayen},
    {"SE", &AppLocalizations::sweden},
    {"CH", &AppLocalizations::switzerland},
    {"SY", &AppLocalizations::syria},
    {"TW", &AppLocalizations::taiwan},
    {"TJ", &AppLocalizations::tajikistan},
    {"TZ", &AppLocalizations::tanzania},
    {"TH", &AppLocalizations::thailand},
    {"TG", &AppLocalizations::togo},
    {"TK", &AppLocalizations::tokelau},
    {"TO", &AppLocalizations::tonga},
    {"TT", &AppLocalizations::trinidadTobago},
    {"TN", &AppLocalizations::tunisia},
    {"TR", &AppLocalizations::turkey},
    {"TM", &AppLocalizations::turkmenistan},
    {"TC", &AppLocalizations::turksAndCaicosIslands},
    {"TV", &AppLocalizations::tuvalu},
    {"VI", &AppLocalizations::usVirginIslands},
    {"UG", &AppLocalizations::uganda},
    {"UA", &AppLocalizations::ukraine},
    {"AE", &AppLocalizations::unitedArabEmirates},
    {"GB", &AppLocalizations::unitedKingdom},
    {"US", &AppLocalizations::unitedStates},
    {"UY", &AppLocalizations::uruguay},
    {"UZ", &AppLocalizations::uzbekistan},
    {"VU", &AppLocalizations::vanuatu},
    {"VA", &AppLocalizations::vaticanCity},
    {"VE", &AppLocalizations::venezuela},
    {"VN", &AppLocalizations::vietnam},
    {"WF", &AppLocalizations::wallisAndFutuna},
    {"EH", &AppLocalizations::westernSahara},
    {"YE", &AppLocalizations::yemen},
    {"ZM", &AppLocalizations::zambia},
    {"ZW", &AppLocalizations::zimbabwe},
}};

// The fifty states and the District of Columbia, in order of name and not of code, so IN for
// Indiana comes before IA for Iowa. Puerto Rico, Guam and similar territories are left out here
// because they have rows of their own in the country table. Each call builds a new list.
QList<Region> unitedStates()
{
    return {
        {QStringLiteral("AL"), QStringLiteral("Alabama")},
        {QStringLiteral("AK"), QStringLiteral("Alaska")},
        {QStringLiteral("AZ"), QStringLiteral("Arizona")},
        {QStringLiteral("AR"), QStringLiteral("Arkansas")},
        {QStringLiteral("CA"), QStringLiteral("California")},
        {QStringLiteral("CO"), QStringLiteral("Colorado")},
        {QStringLiteral("CT"), QStringLiteral("Connecticut")},
        {QStringLiteral("DE"), QStringLiteral("Delaware")},
        {QStringLiteral("DC"), QStringLiteral("District of Columbia")},
        {QStringLiteral("FL"), QStringLiteral("Florida")},
        {QStringLiteral("GA"), QStringLiteral("Georgia")},
        {QStringLiteral("HI"), QStringLiteral("Hawaii")},
        {QStringLiteral("ID"), QStringLiteral("Idaho")},
        {QStringLiteral("IL"), QStringLiteral("Illinois")},
        {QStringLiteral("IN"), QStringLiteral("Indiana")},
        {QStringLiteral("IA"), QStringLiteral("Iowa")},
        {QStringLiteral("KS"), QStringLiteral("Kansas")},
        {QStringLiteral("KY"), QStringLiteral("Kentucky")},
        {QStringLiteral("LA"), QStringLiteral("Louisiana")},
        {QStringLiteral("ME"), QStringLiteral("Maine")},
        {QStringLiteral("MD"), QStringLiteral("Maryland")},
        {QStringLiteral("MA"), QStringLiteral("Massachusetts")},
        {QStringLiteral("MI"), QStringLiteral("Michigan")},
        {QStringLiteral("MN"), QStringLiteral("Minnesota")},
        {QStringLiteral("MS"), QStringLiteral("Mississippi")},
        {QStringLiteral("MO"), QStringLiteral("Missouri")},
        {QStringLiteral("MT"), QStringLiteral("Montana")},
        {QStringLiteral("NE"), QStringLiteral("Nebraska")},
        {QStringLiteral("NV"), QStringLiteral("Nevada")},
        {QStringLiteral("NH"), QStringLiteral("New Hampshire")},
        {QStringLiteral("NJ"), QStringLiteral("New Jersey")},
        {QStringLiteral("NM"), QStringLiteral("New Mexico")},
        {QStringLiteral("NY"), QStringLiteral("New York")},
        {QStringLiteral("NC"), QStringLiteral("North Carolina")},
        {QStringLiteral("ND"), QStringLiteral("North Dakota")},
        {QStringLiteral("OH"), QStringLiteral("Ohio")},
        {QStringLiteral("OK"), QStringLiteral("Oklahoma")},
        {QStringLiteral("OR"), QStringLiteral("Oregon")},
        {QStringLiteral("PA"), QStringLiteral("Pennsylvania")},
        {QStringLiteral("RI"), QStringLiteral("Rhode Island")},
        {QStringLiteral("SC"), QStringLiteral("South Carolina")},
        {QStringLiteral("SD"), QStringLiteral("South Dakota")},
        {QStringLiteral("TN"), QStringLiteral("Tennessee")},
        {QStringLiteral("TX"), QStringLiteral("Texas")},
        {QStringLiteral("UT"), QStringLiteral("Utah")},
        {QStringLiteral("VT"), QStringLiteral("Vermont")},
        {QStringLiteral("VA"), QStringLiteral("Virginia")},
        {QStringLiteral("WA"), QStringLiteral("Washington")},
        {QStringLiteral("WV"), QStringLiteral("West Virginia")},
        {QStringLiteral("WI"), QStringLiteral("Wisconsin")},
        {QStringLiteral("WY"), QStringLiteral("Wyoming")},
    };
}

// Codes are unique only within one country: AL is Alagoas here and Alabama in the list above, and
// PA is Pará here but Pennsylvania there. A region code therefore has to be kept together with its
// country code. The order is again by name, which puts MT before MS.
QList<Region> brazil()
{
    return {
        {QStringLiteral("AC"), QStringLiteral("Acre")},
        {QStringLiteral("AL"), QStringLiteral("Alagoas")},
        {QStringLiteral("AP"), QStringLiteral("Amapá")},
        {QStringLiteral("AM"), QStringLiteral("Amazonas")},
        {QStringLiteral("BA"), QStringLiteral("Bahia")},
        {QStringLiteral("CE"), QStringLiteral("Ceará")},
        {QStringLiteral("DF"), QStringLiteral("Distrito Federal")},
        {QStringLiteral("ES"), QStringLiteral("Espírito Santo")},
        {QStringLiteral("GO"), QStringLiteral("Goiás")},
        {QStringLiteral("MA"), QStringLiteral("Maranhão")},
        {QStringLiteral("MT"), QStringLiteral("Mato Grosso")},
        {QStringLiteral("MS"), QStringLiteral("Mato Grosso do Sul")},
        {QStringLiteral("MG"), QStringLiteral("Minas Gerais")},
        {QStringLiteral("PA"), QStringLiteral("Pará")},
        {QStringLiteral("PB"), QStringLiteral("Paraíba")},
        {QStringLiteral("PR"), QStringLiteral("Paraná")},
        {QStringLiteral("PE"), QStringLiteral("Pernambuco")},
        {QStringLiteral("PI"), QStringLiteral("Piauí")},
        {QStringLiteral("RJ"), QStringLiteral("Rio de Janeiro")},
        {QStringLiteral("RN"), QStringLiteral("Rio Grande do Norte")},
        {QStringLiteral("RS"), QStringLiteral("Rio Grande do Sul")},
        {QStringLiteral("RO"), QStringLiteral("Rondônia")},
        // The server's code for Roraima carries a trailing blank.
        {QStringLiteral("RR "), QStringLiteral("Roraima")},
        {QStringLiteral("SC"), QStringLiteral("Santa Catarina")},
        {QStringLiteral("SP"), QStringLiteral("São Paulo")},
        {QStringLiteral("SE"), QStringLiteral("Sergipe")},
        {QStringLiteral("TO"), QStringLiteral("Tocantins")},
    };
}

// Provinces and territories in one list, ordered by name, so NT for Northwest Territories comes
// before NS for Nova Scotia.
QList<Region> canada()
{
    return {
        {QStringLiteral("AB"), QStringLiteral("Alberta")},
        {QStringLiteral("BC"), QStringLiteral("British Columbia")},
        {QStringLiteral("MB"), QStringLiteral("Manitoba")},
        {QStringLiteral("NB"), QStringLiteral("New Brunswick")},
        {QStringLiteral("NL"), QStringLiteral("Newfoundland and Labrador")},
        {QStringLiteral("NT"), QStringLiteral("Northwest Territories")},
        {QStringLiteral("NS"), QStringLiteral("Nova Scotia")},
        {QStringLiteral("NU"), QStringLiteral("Nunavut")},
        {QStringLiteral("ON"), QStringLiteral("Ontario")},
        {QStringLiteral("PE"), QStringLiteral("Prince Edward Island")},
        {QStringLiteral("QC"), QStringLiteral("Quebec")},
        {QStringLiteral("SK"), QStringLiteral("Saskatchewan")},
        {QStringLiteral("YT"), QStringLiteral("Yukon")},
    };
}
} // namespace

// Builds the flag from the code alone, with no image or table. Unicode shows a pair of regional
// indicator symbols as the flag of the country with those letters; a font without flags shows the
// two letters instead. An empty code gives an empty text.
QString Country::flagEmoji() const
{
    QString flag;
    for (const QChar letter : code)
    {
        // The regional indicators run from U+1F1E6 for A in alphabetical order, and 0x1F1E6 minus
        // 0x41, the value of 'A', is 0x1F1A5. For "DE" the sums are 0x1F1E9 and 0x1F1EA. This
        // holds for upper-case letters only: 'a' is 0x61 and would land on 0x1F206, outside that
        // range.
        const char32_t symbol = char32_t(letter.unicode()) + 0x1F1A5;
        // The symbol lies above U+FFFF, so it goes in as UTF-32 and takes two QChars. A two-letter
        // code thus gives a text of size 4.
        flag += QString::fromUcs4(&symbol, 1);
    }
    return flag;
}

namespace LocationHelper
{
// Pairs each code with its name in the language of `texts`. The names are copied into the list, so
// a list made before a language change keeps the old names and has to be requested again.
QList<Country> countries(const AppLocalizations& texts)
{
    QList<Country> list;
    list.reserve(kCountryCount);
    const QStringList& codes = countryCodes();
    for (int i = 0; i < kCountryCount; ++i)
    {
        // Position i means the same country in both tables because countryCodes copies kCountries
        // row by row. The `.*` operator calls the row's method on `texts`.
        list.append(Country{codes[i], (texts.*kCountries[size_t(i)].name)()});
    }
    return list;
}

// The codes in table order, as QStrings ready for searching. The reference stays valid until the
// program's statics are destroyed, so callers need no copy of their own.
const QStringList& countryCodes()
{
    // The lambda runs on the first call only, and C++ makes that initialization safe when several
    // threads arrive together. Later calls return the same list.
    static const QStringList codes = []
    {
        QStringList list;
        for (const CountryEntry& entry : kCountries)
        {
            list.append(QString::fromLatin1(entry.code));
        }
        return list;
    }();
    return codes;
}

// The position of a code in countryCodes and in the list from countries, or -1 when it is unknown.
// The comparison is exact: "AF" gives 0 and "AX" gives 1, but "af" gives -1. An empty code is not
// in the table either.
int countryIndex(const QString& code)
{
    return int(countryCodes().indexOf(code));
}

// Finds one country without building the whole list, so just one name is fetched from the texts.
std::optional<Country> country(const QString& code, const AppLocalizations& texts)
{
    const int index = countryIndex(code);
    // Has to come before the array access: converted to size_t, -1 would become a huge index.
    if (index < 0)
    {
        return std::nullopt;
    }
    // The match was exact, so the caller's code equals the one in the table and can be used
    // directly.
    return Country{code, (texts.*kCountries[size_t(index)].name)()};
}

// An empty list covers several cases alike: no country chosen, an unknown code, and a country
// without a region table. A caller can take it as meaning that there is no region to choose. A
// further country needs its own list and a branch here; region and lookup then pick it up without
// a change.
QList<Region> getRegions(const std::optional<QString>& countryCode)
{
    if (!countryCode)
    {
        return {};
    }
    if (*countryCode == QLatin1String("US"))
    {
        return unitedStates();
    }
    if (*countryCode == QLatin1String("BR"))
    {
        return brazil();
    }
    if (*countryCode == QLatin1String("CA"))
    {
        return canada();
    }
    // Known countries such as "DE" end here as well, so an empty result does not show that the
    // code is wrong.
    return {};
}

// Searches only the regions of the given country, which keeps shared codes apart: "AL" gives
// Alabama with "US" and Alagoas with "BR". A country without regions gives none for whatever code
// is passed.
std::optional<Region> region(const QString& countryCode, const QString& regionCode)
{
    // The loop keeps the temporary list alive until it ends, and the match is returned as a copy,
    // so nothing refers to the list afterwards.
    for (const Region& candidate : getRegions(countryCode))
    {
        // Compared without trimming or changing case. Roraima is therefore found as "RR " with its
        // blank, while "RR" gives none.
        if (candidate.code == regionCode)
        {
            return candidate;
        }
    }
    return std::nullopt;
}

// Takes a function that supplies the texts instead of the texts themselves. It is asked again at
// each name request, so a change of language or a table that appears later takes effect without a
// new lookup object.
LocationLookup lookup(std::function<const AppLocalizations*()> texts)
{
    LocationLookup result;
    // The supplier is captured by copy because the callable outlives this call. What the supplier
    // itself refers to must stay alive as long as the result is used.
    result.countryName = [texts](const QString& code) -> std::optional<QString>
    {
        // Covers both an empty std::function, which would throw when called, and a supplier that
        // has no table at the moment. Either way the name is none, the same answer as for an
        // unknown code.
        const AppLocalizations* table = texts ? texts() : nullptr;
        if (!table)
        {
            return std::nullopt;
        }
        const std::optional<Country> found = country(code, *table);
        return found ? std::optional<QString>(found->name) : std::nullopt;
    };
    // Captures nothing, since region names are fixed; this check works even while no texts are
    // available.
    result.hasRegion = [](const QString& countryCode, const QString& regionCode)
    { return region(countryCode, regionCode).has_value(); };
    return result;
}
} // namespace LocationHelper

} // namespace kadenzo

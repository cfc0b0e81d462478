/*
 * Formats percentages and short dates for the summaries. Percentages are cut to whole per cents
 * before the locale formats them, and dates are put together from fixed month tables by language
 * code.
 */
#include "utils/summary_format.h"

#include "utils/percent_format.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kadenzo
{

// Cuts instead of rounding, so 0.996 becomes 0.99 and 100 per cent appears only when it is
// reached. Values above 1 are capped at 1, NaN and infinity give 0, and negative values have no
// lower limit.
double truncatedPercentValue(double value)
{
    if (!std::isfinite(value))
    {
        return 0.0;
    }
    const double whole = std::min(std::trunc(value * 100.0), 100.0);
    return whole / 100.0;
}

QString formatSummaryPercent(double value, const QLocale& locale)
{
    return formatPercent(truncatedPercentValue(value), locale);
}

namespace
{

using MonthNames = std::array<const char*, 12>;

const MonthNames kEnglishMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const MonthNames kGermanMonths = {"Jan.", "Feb.", "März",  "Apr.", "Mai",  "Juni",
                                  "Juli", "Aug.", "Sept.", "Okt.", "Nov.", "Dez."};
const MonthNames kSpanishMonths = {"ene", "feb", "mar",  "abr", "may", "jun",
                                   "jul", "ago", "sept", "oct", "nov", "dic"};
const MonthNames kPortugueseMonths = {"jan.", "fev.", "mar.", "abr.", "mai.", "jun.",
                                      "jul.", "ago.", "set.", "out.", "nov.", "dez."};

// Needs a valid date: an invalid one has month 0, which would index outside the table. The names
// are read as UTF-8 because of "März".
QString month(const MonthNames& names, const QDate& date)
{
    return QString::fromUtf8(names[std::size_t(date.month() - 1)]);
}

} // namespace

QString formatShortDate(const QDate& date, const QString& languageCode)
{
    if (!date.isValid())
    {
        return {};
    }
    const QString day = QString::number(date.day());
    const QString year = QString::number(date.year());
    // Codes are compared whole, so "de_DE" would get the English form, as does any language not
    // listed. The fifth of March starts "5. März" in German and "5 de mar. de" in Portuguese, with
    // the year last; Japanese puts the year first.
    if (languageCode == QLatin1String("de"))
    {
        return day + QStringLiteral(". ") + month(kGermanMonths, date) + QLatin1Char(' ') + year;
    }
    if (languageCode == QLatin1String("es"))
    {
        return day + QLatin1Char(' ') + month(kSpanishMonths, date) + QLatin1Char(' ') + year;
    }
    if (languageCode == QLatin1String("pt"))
    {
        return day + QStringLiteral(" de ") + month(kPortugueseMonths, date) + QStringLiteral(" de ") + year;
    }
    if (languageCode == QLatin1String("ja"))
    {
        return year + QStringLiteral("年") + QString::number(date.month()) + QStringLiteral("月") + day +
               QStringLiteral("日");
    }
    return month(kEnglishMonths, date) + QLatin1Char(' ') + day + QStringLiteral(", ") + year;
}

} // namespace kadenzo

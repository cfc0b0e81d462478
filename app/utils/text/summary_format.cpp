/*
 * Prepares result percentages and short dates, leaving the wording to the percent and date
 * formatters.
 */
#include "utils/text/summary_format.h"

#include "utils/text/date_format.h"
#include "utils/text/percent_format.h"

#include <algorithm>
#include <cmath>

namespace kadenzo
{

double truncatedPercentValue(double value)
{
    if (!std::isfinite(value))
    {
        // NaN and infinities show as 0.
        return 0.0;
    }
    const double whole = std::min(std::trunc(value * 100.0), 100.0);
    // formatPercent multiplies by 100 again and rounds, which absorbs small floating-point errors.
    return whole / 100.0;
}

QString formatSummaryPercent(double value, const QLocale& locale)
{
    return formatPercent(truncatedPercentValue(value), locale);
}

QString formatShortDate(const QDate& date, const QString& languageCode)
{
    return formatDateSkeleton(date, QStringLiteral("yMMMd"), languageCode);
}

} // namespace kadenzo

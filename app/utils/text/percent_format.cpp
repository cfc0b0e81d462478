/*
 * Formats a fraction as a whole percentage, with the sign spaced by language.
 */
#include "utils/text/percent_format.h"

#include <cmath>

namespace kadenzo
{

QString formatPercent(double fraction, const QLocale& locale)
{
    // Halves round away from zero: 0.125 gives 13.
    const QString number = locale.toString(qlonglong(std::llround(fraction * 100.0)));
    switch (locale.language())
    {
    case QLocale::German:
    case QLocale::Spanish:
        return number + QChar(0x00A0) + QLatin1Char('%');
    default:
        return number + QLatin1Char('%');
    }
}

} // namespace kadenzo

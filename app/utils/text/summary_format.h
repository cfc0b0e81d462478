#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace kadenzo
{

// The figures of the result panels. Pure functions; any thread.

// A 0..1 value as the result panels show it: times 100, truncated to a
// whole number, capped at 100, as a fraction again (0.599 -> 0.59).
double truncatedPercentValue(double value);
// That value in the locale's percent pattern ("59%", "59 %").
QString formatSummaryPercent(double value, const QLocale& locale);

// A result is shown green from this value on, red below it.
constexpr double kSummaryGoodThreshold = 0.6;

// A date with abbreviated month, day and year in the order and words of the
// language (the skeleton "yMMMd": "en": "Mar 5, 2024"; "de": "5. März 2024";
// "es": "5 mar 2024"; "ja": "2024年3月5日"; "pt": "5 de mar. de 2024"). Other
// languages get the English form.
QString formatShortDate(const QDate& date, const QString& languageCode);

} // namespace kadenzo

#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace kadenzo
{

// Dates and times in the words and order of the app's language, through the
// CLDR skeletons that Qt does not offer ("MMMEd" gives "Tue, Mar 5" in
// English, "Di., 5. März" in German). A skeleton names the fields wanted;
// the language's own pattern for them comes from ICU. The languages of the
// app (en, de, es, ja, pt) are used as they are; any other language gets the
// English form. Any thread (each thread keeps its own formatters).

// `moment`'s wall-clock fields as `skeleton` asks ("E", "d", "MMM", "MMMEd",
// "MEd", "MMMM d", "MMMMEEEEd", "MMMM", "yMMMM", "y", "yMd", "yMMMd", "jm",
// "yMMMMd"). The time zone of `moment` is not converted: what it shows on its
// own clock is what is written. Empty for an invalid moment.
QString formatDateSkeleton(const QDateTime& moment, const QString& skeleton, const QString& languageCode);
// A calendar day, at its midnight where the skeleton asks for a time.
QString formatDateSkeleton(const QDate& date, const QString& skeleton, const QString& languageCode);

// The first day of the language's week, counted Sunday = 0 ... Saturday = 6:
// Sunday for en, ja and pt, Monday for de and es.
int firstDayOfWeek(const QString& languageCode);

} // namespace kadenzo

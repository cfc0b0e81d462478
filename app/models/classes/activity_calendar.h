#pragma once

#include "models/enums/activity_type.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace kadenzo
{

class AppLocalizations;

// The calendar of the activity statistics' header: the dates its arrows step
// to, the text it shows for an interval and the weeks of the streak row and
// the achievements. Days and weeks step by calendar days and keep the time
// of day; months and years keep the day number where the target month has
// it (else its last day) and go to midnight. Any thread.

QDateTime activityPreviousDate(ActivityType type, const QDateTime& date);
QDateTime activityNextDate(ActivityType type, const QDateTime& date);
// Whether the next arrow leads anywhere: the next date lies before `now`.
bool activityHasNextDate(ActivityType type, const QDateTime& date, const QDateTime& now);

// The first day of the week that holds `day`, for a week starting on
// `firstDayOfWeek` (0 = Sunday ... 6 = Saturday).
QDate activityWeekStart(const QDate& day, int firstDayOfWeek);

// The header's date text in `languageCode`: "Today, March 5", "Yesterday,
// March 4", "Sunday, March 3"; "Sun, Mar 10 - Sat, Mar 16"; "March" (or
// "March 2023" in another year); "2024".
QString activityDateText(ActivityType type, const QDateTime& date, const QDateTime& now,
                         const QString& languageCode, int firstDayOfWeek, const AppLocalizations& texts);

// The interval's name on its button ("Day", "Week", "Month", "Year").
QString activityTypeName(ActivityType type, const AppLocalizations& texts);

} // namespace kadenzo

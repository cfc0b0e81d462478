/*
 * Checks the short texts for the last activity, playing times and the age of a notification
 * against fixed moments. Each text is made from a localization table passed in by the caller, so a
 * case picks its language by the table and needs no change to the application's locale. Where a
 * text depends on the present, that moment is passed in too.
 */
#include "models/classes/activity_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace kadenzo::test
{
namespace
{

// Noon of a local day.
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0));

// Goes back by elapsed seconds, not calendar days: 49 hours before noon on 10 March is 11:00 on 8
// March.
std::int64_t secondsBefore(const QDateTime& moment, qint64 seconds)
{
    return moment.toSecsSinceEpoch() - seconds;
}

// Each table is loaded on first use and kept until the program ends, so the reference stays valid:
// later languages add entries to the map but do not move the table a pointer owns.
const AppLocalizations& table(const char* language)
{
    static std::map<QString, std::unique_ptr<AppLocalizations>> tables;
    std::unique_ptr<AppLocalizations>& found = tables[QString::fromLatin1(language)];
    if (!found)
    {
        found = lookupAppLocalizations(QLocale(QString::fromLatin1(language)));
    }
    return *found;
}

// Zero means no activity and is not read as a moment in 1970. Otherwise the midnights between the
// two moments count: 23:00 the evening before is only 13 hours before noon, yet it is yesterday.
TEST(ActivityTextsTest, LastActivityByLocalMidnightsInTheLanguageShown)
{
    const struct
    {
        const char* language;
        std::int64_t last;
        const char* expected;
    } cases[] = {
        {"en", 0, "No Activity"},
        {"en", secondsBefore(kNow, 5 * 60), "Today"},
        {"en", QDateTime(QDate(2026, 3, 9), QTime(23, 0)).toSecsSinceEpoch(), "Yesterday"},
        {"en", secondsBefore(kNow, 49 * 3600), "2 days ago"},
        // Every word comes from the table: none stays English.
        {"de", secondsBefore(kNow, 5 * 60), "Heute"},
        {"de", QDateTime(QDate(2026, 3, 9), QTime(23, 0)).toSecsSinceEpoch(), "Gestern"},
        {"de", 0, "Keine Aktivität"},
        {"ja", secondsBefore(kNow, 5 * 60), "今日"},
        {"ja", secondsBefore(kNow, 49 * 3600), "2日前"},
        {"es", secondsBefore(kNow, 5 * 60), "Hoy"},
        {"pt", secondsBefore(kNow, 5 * 60), "Hoje"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(lastActivityString(c.last, kNow, table(c.language)), QString::fromUtf8(c.expected))
            << c.language << " " << c.last;
    }
}

// A negative count, from a moment after now, reads as today. The large count must be limited
// before it is narrowed, as the lower 32 bits of 2 to the power of 40 are all zero and would also
// read as today.
TEST(ActivityTextsTest, DayWordsOfWholeDays)
{
    const struct
    {
        const char* language;
        std::int64_t days;
        const char* expected;
    } cases[] = {
        {"en", -1, "Today"},
        {"en", 0, "Today"},
        {"en", 1, "Yesterday"},
        {"en", 4, "4 days ago"},
        {"de", 4, "vor 4 Tagen"},
        {"ja", 0, "今日"},
        // A count past what the tables take shows as the largest.
        {"en", std::int64_t(1) << 40, "2147483647 days ago"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(activityDayText(c.days, table(c.language)), QString::fromUtf8(c.expected))
            << c.language << " " << c.days;
    }
}

// Seconds are cut off, never rounded up. Zero is a case of its own in minutes, while 30 or 45
// seconds read as zero hours. From 60 seconds to an hour the profile keeps the hour part and the
// classroom shows minutes alone; from 3600 seconds on both agree and drop the minutes when they
// are zero.
TEST(ActivityTextsTest, PlayingTimesOfProfileAndClassroomDifferUnderAnHour)
{
    struct Case
    {
        std::int64_t seconds;
        const char* profile;
        const char* classroom;
    };
    const AppLocalizations& english = table("en");
    for (const Case& c :
         {Case{0, "0 minutes", "0 minutes"}, Case{30, "0 hours", "0 hours"}, Case{45, "0 hours", "0 hours"},
          Case{60, "0h 1m", "1 minute"}, Case{1800, "0h 30m", "30 minutes"}, Case{3600, "1 hour", "1 hour"},
          Case{3660, "1h 1m", "1h 1m"}, Case{5400, "1h 30m", "1h 30m"}, Case{7200, "2 hours", "2 hours"}})
    {
        EXPECT_EQ(profilePlayingTimeFormatted(c.seconds, english), c.profile) << c.seconds;
        EXPECT_EQ(classroomPlayingTimeFormatted(c.seconds, english), c.classroom) << c.seconds;
    }
}

TEST(ActivityTextsTest, PlayingTimesInTheLanguageShown)
{
    EXPECT_EQ(profilePlayingTimeFormatted(5400, table("de")), "1 Std. 30 Min.");
    EXPECT_EQ(profilePlayingTimeFormatted(7200, table("de")), "2 Stunden");
    EXPECT_EQ(classroomPlayingTimeFormatted(1800, table("ja")), QString::fromUtf8("30分"));
}

// Each unit is cut off, not rounded: 23 hours and 59 minutes is still 23h. The case of -5 minutes
// is a notification dated after now and shows 0m.
TEST(ActivityTextsTest, NotificationAge)
{
    for (const auto& [minutes, expected] : std::vector<std::pair<int, QString>>{
             {59, "59m"}, {61, "1h"}, {25 * 60, "1d"}, {0, "0m"}, {23 * 60 + 59, "23h"}, {-5, "0m"}})
    {
        EXPECT_EQ(notificationDifference(kNow.addSecs(-minutes * 60), kNow), expected);
    }
}

} // namespace
} // namespace kadenzo::test

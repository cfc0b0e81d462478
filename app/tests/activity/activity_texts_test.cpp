#include "models/classes/activity_texts.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Noon of a local day.
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0));

std::int64_t secondsBefore(const QDateTime& moment, qint64 seconds)
{
    return moment.toSecsSinceEpoch() - seconds;
}

TEST(ActivityTextsTest, LastActivityByLocalMidnights)
{
    const std::vector<std::pair<std::int64_t, QString>> cases = {
        {0, "No Activity"},
        {secondsBefore(kNow, 5 * 60), "Today"},
        {QDateTime(QDate(2026, 3, 9), QTime(23, 0)).toSecsSinceEpoch(), "Yesterday"},
        {secondsBefore(kNow, 49 * 3600), "2 days ago"},
    };
    for (const auto& [last, expected] : cases)
    {
        EXPECT_EQ(lastActivityString(last, kNow), expected) << last;
    }
}

TEST(ActivityTextsTest, TextsComeFromTheLookup)
{
    const ActivityTextLookup stub = [](const QString& key)
    { return key == "durationTitle" ? QStringLiteral("%1 Std. %2 Min.") : "<" + key + ">"; };
    EXPECT_EQ(profilePlayingTimeFormatted(5400, stub), "1 Std. 30 Min.");
    EXPECT_EQ(lastActivityString(secondsBefore(kNow, 60), kNow, stub), "<today>");
}

TEST(ActivityTextsTest, PlayingTimesOfProfileAndClassroomDifferUnderAnHour)
{
    struct Case
    {
        std::int64_t seconds;
        const char* profile;
        const char* classroom;
    };
    for (const Case& c :
         {Case{0, "0 minutes", "0 minutes"}, Case{30, "0 hours", "0 hours"}, Case{45, "0 hours", "0 hours"},
          Case{60, "0h 1m", "1 minute"}, Case{1800, "0h 30m", "30 minutes"}, Case{3600, "1 hour", "1 hour"},
          Case{3660, "1h 1m", "1h 1m"}, Case{5400, "1h 30m", "1h 30m"}, Case{7200, "2 hours", "2 hours"}})
    {
        EXPECT_EQ(profilePlayingTimeFormatted(c.seconds), c.profile) << c.seconds;
        EXPECT_EQ(classroomPlayingTimeFormatted(c.seconds), c.classroom) << c.seconds;
    }
}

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

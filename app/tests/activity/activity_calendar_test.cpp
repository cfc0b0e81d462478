// The activity header's calendar (steps, texts, weeks) and what the streak
// and achievements cards and the empty state make of an answer, without a
// display, in Berlin's time.
#include "app_localizations.h"
#include "models/classes/activity_calendar.h"
#include "models/classes/activity_rewards.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace kadenzo::test
{
namespace
{

// Berlin as the process's local zone while a test runs.
class BerlinCalendar : public ::testing::Test
{
protected:
    // TZ belongs to the whole process, so the change lasts exactly as long as the fixture: it is
    // made before the test body runs and undone in the destructor.
    BerlinCalendar()
    {
        if (const char* old = std::getenv("TZ"))
        {
            // Copied, because getenv returns a pointer into the environment, which the setenv
            // below may overwrite.
            m_oldZone = QByteArray(old);
        }
        setenv("TZ", "Europe/Berlin", 1);
        // setenv changes only the variable; tzset makes the C library read it again.
        tzset();
    }
    ~BerlinCalendar() override
    {
        if (m_oldZone)
        {
            setenv("TZ", m_oldZone->constData(), 1);
        }
        else
        {
            // A variable that was not set has to be removed again, since an empty TZ is not the
            // same as none.
            unsetenv("TZ");
        }
        tzset();
    }

    // A QDateTime built without a zone is in local time, so these values mean Berlin time only
    // while the fixture lives.
    static QDateTime at(int year, int month, int day, int hour = 12, int minute = 0)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute));
    }

    const AppLocalizations& english() { return *m_english; }

    std::unique_ptr<AppLocalizations> m_english = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    std::unique_ptr<AppLocalizations> m_german = lookupAppLocalizations(QLocale(QStringLiteral("de")));

private:
    std::optional<QByteArray> m_oldZone;
};

using ActivityCalendarTest = BerlinCalendar;

// Steps go by calendar fields, not by elapsed seconds. From 27 March 2023 at 00:30, taking off 24
// hours would land on 25 March at 23:30, because the day between has only 23 hours; the expected
// result is 26 March at 00:30.
TEST_F(ActivityCalendarTest, StepsKeepCalendarDaysAndClampMonthEnds)
{
    struct Case
    {
        ActivityType type;
        QDateTime from;
        int direction;
        QDateTime to;
    };
    const Case cases[] = {
        // Over the spring change (26 March 2023 has 23 hours): one calendar day, the time kept.
        {ActivityType::day, at(2023, 3, 27, 0, 30), -1, at(2023, 3, 26, 0, 30)},
        {ActivityType::week, at(2023, 3, 27, 0, 30), -1, at(2023, 3, 20, 0, 30)},
        {ActivityType::week, at(2023, 3, 20, 0, 30), 1, at(2023, 3, 27, 0, 30)},
        {ActivityType::day, at(2023, 10, 29, 23, 30), 1, at(2023, 10, 30, 23, 30)},
        // Months and years at midnight, clamped to the target month's last day.
        {ActivityType::month, at(2024, 3, 31, 15), -1, at(2024, 2, 29, 0)},
        {ActivityType::month, at(2024, 3, 31, 15), 1, at(2024, 4, 30, 0)},
        {ActivityType::month, at(2024, 1, 15), -1, at(2023, 12, 15, 0)},
        {ActivityType::month, at(2023, 12, 15), 1, at(2024, 1, 15, 0)},
        {ActivityType::year, at(2024, 2, 29), -1, at(2023, 2, 28, 0)},
        {ActivityType::year, at(2024, 2, 29), 1, at(2025, 2, 28, 0)},
    };
    for (const Case& c : cases)
    {
        // Only the sign of the direction counts: below zero steps back, anything else steps
        // forward.
        const QDateTime stepped =
            c.direction < 0 ? activityPreviousDate(c.type, c.from) : activityNextDate(c.type, c.from);
        EXPECT_EQ(stepped, c.to) << int(c.type) << " " << c.from.toString(Qt::ISODate).toStdString();
    }
}

// The arrow depends on the full moment one step ahead, not on whether a new week or month has
// begun. From 27 February at 12:01 a week ahead is 5 March at 12:01, one minute after now, so
// there is no arrow. For months the step lands on midnight: 4 February leads to 4 March, which is
// past, but 10 February leads to 10 March, which is not, although March has already begun.
TEST_F(ActivityCalendarTest, NextArrowOnlyWhileTheNextDateIsPast)
{
    const QDateTime now = at(2024, 3, 5, 12);
    EXPECT_FALSE(activityHasNextDate(ActivityType::day, now, now));
    EXPECT_TRUE(activityHasNextDate(ActivityType::day, at(2024, 3, 4, 11, 59), now));
    EXPECT_FALSE(activityHasNextDate(ActivityType::week, at(2024, 2, 27, 12, 1), now));
    EXPECT_TRUE(activityHasNextDate(ActivityType::month, at(2024, 2, 4), now));
    EXPECT_FALSE(activityHasNextDate(ActivityType::month, at(2024, 2, 10), now));
    EXPECT_FALSE(activityHasNextDate(ActivityType::year, at(2024, 1, 1), now));
}

// The wording depends on the distance from now: a day gets a word for today and yesterday and its
// weekday otherwise, and a month names its year only when that differs from the current one. Two
// dates of one week, 10 and 13 March, must give the same range.
TEST_F(ActivityCalendarTest, HeaderTexts)
{
    const QDateTime now = at(2024, 3, 5, 12);
    struct Case
    {
        ActivityType type;
        QDateTime date;
        const char* language;
        int firstDay;
        QString text;
    };
    const Case cases[] = {
        {ActivityType::day, now, "en", 0, "Today, March 5"},
        {ActivityType::day, activityPreviousDate(ActivityType::day, now), "en", 0, "Yesterday, March 4"},
        {ActivityType::day, at(2024, 3, 3), "en", 0, "Sunday, March 3"},
        {ActivityType::week, at(2024, 3, 10), "en", 0, "Sun, Mar 10 - Sat, Mar 16"},
        {ActivityType::week, at(2024, 3, 13), "en", 0, "Sun, Mar 10 - Sat, Mar 16"},
        {ActivityType::month, at(2024, 3, 20), "en", 0, "March"},
        {ActivityType::month, at(2023, 3, 20), "en", 0, "March 2023"},
        {ActivityType::year, at(2024, 6, 1), "en", 0, "2024"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(
            activityDateText(c.type, c.date, now, QString::fromLatin1(c.language), c.firstDay, english()),
            c.text);
    }
    // Portuguese weeks use the numeric month; German weeks start on Monday.
    const QString pt =
        activityDateText(ActivityType::week, at(2024, 3, 10), now, QStringLiteral("pt"), 0, english());
    // The table passed in is still the English one, so the numeric form must come from the
    // language code alone. The next check accepts the month with or without its leading zero.
    EXPECT_FALSE(pt.contains(QStringLiteral("mar"), Qt::CaseInsensitive)) << pt.toStdString();
    EXPECT_TRUE(pt.contains(QStringLiteral("10/03")) || pt.contains(QStringLiteral("10/3")))
        << pt.toStdString();
    // With Monday as first day (1), Sunday 10 March is the last day of its week, so the start lies
    // six days back. With 0 the same Sunday would start a week of its own.
    EXPECT_EQ(activityWeekStart(QDate(2024, 3, 10), 1), QDate(2024, 3, 4));
    EXPECT_EQ(activityTypeName(ActivityType::week, *m_german), QStringLiteral("Woche"));
}

// The date stays fixed while now moves on. One minute, from 23:59 to 00:00, is enough to turn
// today into yesterday, and 24 hours and one minute already give the weekday, so the words follow
// midnights and not spans of 24 hours.
TEST_F(ActivityCalendarTest, TodayBecomesYesterdayAtMidnight)
{
    const QDateTime date = at(2024, 3, 5, 23, 59);
    EXPECT_EQ(activityDateText(ActivityType::day, date, at(2024, 3, 5, 23, 59), "en", 0, english()),
              "Today, March 5");
    EXPECT_EQ(activityDateText(ActivityType::day, date, at(2024, 3, 6, 0, 0), "en", 0, english()),
              "Yesterday, March 5");
    EXPECT_EQ(activityDateText(ActivityType::day, date, at(2024, 3, 7, 0, 0), "en", 0, english()),
              "Tuesday, March 5");
}

using ActivityRewardsTest = BerlinCalendar;

// Only the kind of reward and its rods vary; course, chapter and difficulty are the same in each
// reward, so several of them can stand for one chapter.
TrackingAchievementResponse statisticsReward(const char* type, std::int64_t rods = 0)
{
    TrackingAchievementResponse result;
    result.courseId = 4;
    result.courseTitle = QStringLiteral("Rock");
    result.chapterId = 12;
    result.chapterLevel = 3;
    result.difficulty = QStringLiteral("Moderate");
    result.type = QString::fromLatin1(type);
    result.earnedTensionRods = rods;
    return result;
}

// One is the only count here with the singular; zero takes the plural. The list of marks may be
// shorter than the week: index 2 holds no value and indexes 3 to 6 lie past its end, and both must
// read as empty instead of being missed days.
TEST_F(ActivityRewardsTest, StreakTextsAndDayMarks)
{
    EXPECT_EQ(activityStreakText(1, english()), "1 day");
    EXPECT_EQ(activityStreakText(0, english()), "0 days");
    EXPECT_EQ(activityStreakText(12, english()), "12 days");
    const QList<std::optional<bool>> week = {true, false, std::nullopt};
    const ActivityDayMark expected[] = {
        ActivityDayMark::streak, ActivityDayMark::missed, ActivityDayMark::empty, ActivityDayMark::empty,
        ActivityDayMark::empty,  ActivityDayMark::empty,  ActivityDayMark::empty};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(activityDayMark(week, i), expected[i]) << i;
    }
}

// The result has three states that the card must tell apart: no value (no card), an empty list
// (the title alone) and a list of groups. For a day, no answer at all and an answer with an empty
// achievement list both give no value, while an answer whose list is absent gives the title alone.
TEST_F(ActivityRewardsTest, AchievementGroupsOfDaysAndWeeks)
{
    const QDate sunday(2024, 2, 18);
    EXPECT_FALSE(activityAchievementGroups(ActivityType::day, sunday, std::nullopt, 0));

    TrackingResponse day;
    day.overall.achievements = QList<TrackingAchievementResponse>{};
    EXPECT_FALSE(activityAchievementGroups(ActivityType::day, sunday, day, 0)) << "present and empty";
    day.overall.achievements.reset();
    const auto titleAlone = activityAchievementGroups(ActivityType::day, sunday, day, 0);
    ASSERT_TRUE(titleAlone);
    EXPECT_TRUE(titleAlone->isEmpty());
    day.overall.achievements =
        QList{statisticsReward("EarnedDrumKey"), statisticsReward("EarnedTensionRods", 3)};
    const auto rows = activityAchievementGroups(ActivityType::day, sunday, day, 0);
    ASSERT_TRUE(rows && rows->size() == 1);
    // A group of the day view carries no date; only groups of a week do.
    EXPECT_FALSE(rows->first().day);
    EXPECT_EQ(rows->first().rewards.size(), 2);
    // The same answer, rewards included, gives nothing for a month.
    EXPECT_FALSE(activityAchievementGroups(ActivityType::month, sunday, day, 0));

    // A week shown from a Wednesday of the week of Sunday 18 February, a
    // reward on its third day, the list cut short after it.
    TrackingResponse week;
    // Three intervals instead of seven: a reward's day is the week's first day plus its index, so
    // the lookup must not count on a full week.
    week.intervals = QList<TrackingItemResponse>(3);
    EXPECT_FALSE(activityAchievementGroups(ActivityType::week, QDate(2024, 2, 21), week, 0)) << "no reward";
    (*week.intervals)[1].achievements = QList<TrackingAchievementResponse>{};
    (*week.intervals)[2].achievements = QList{statisticsReward("EarnedTensionRods", 3)};
    const auto groups = activityAchievementGroups(ActivityType::week, QDate(2024, 2, 21), week, 0);
    ASSERT_TRUE(groups && groups->size() == 1);
    // Index 2 counted from Sunday 18 February. The empty list at index 1 must not produce a group
    // of its own.
    EXPECT_EQ(groups->first().day, QDate(2024, 2, 20));
    // In a week starting on Monday the third day is Wednesday 21 February.
    const auto monday = activityAchievementGroups(ActivityType::week, QDate(2024, 2, 21), week, 1);
    ASSERT_TRUE(monday);
    EXPECT_EQ(monday->first().day, QDate(2024, 2, 21));
}

// The last played course does not always win. In the third case course 5, with 2 keys for 4
// chapters, comes before course 7, which was played last but has 3 keys for its single chapter.
// Where no such course exists, the last played one is taken, and without that the first. Courses
// without chapters, or an empty list, give no suggestion even if a last played id is known.
TEST_F(ActivityRewardsTest, SuggestedCourse)
{
    const auto course = [](std::int64_t id, std::int64_t keys, std::int64_t chapters)
    {
        Course result;
        result.id = id;
        result.earnedDrumKeys = keys;
        result.chapterCount = chapters;
        return result;
    };
    struct Case
    {
        QList<Course> courses;
        std::optional<std::int64_t> lastPlayed;
        std::optional<std::int64_t> suggested;
    };
    const Case cases[] = {
        {{course(3, 3, 2), course(7, 3, 1)}, 7, 7},
        {{course(3, 3, 2), course(7, 3, 1)}, std::nullopt, 3},
        {{course(3, 3, 2), course(5, 2, 4), course(7, 3, 1)}, 7, 5},
        {{course(3, 1, 0), course(7, 0, 0)}, std::nullopt, std::nullopt},
        {{}, 7, std::nullopt},
    };
    for (const Case& c : cases)
    {
        const auto suggested = activitySuggestedCourse(c.courses, c.lastPlayed);
        // Both sides are reduced to an optional id, so that a missing suggestion compares equal to
        // a missing expectation and is not dereferenced.
        EXPECT_EQ(suggested ? std::optional(suggested->id) : std::nullopt, c.suggested);
    }
}

} // namespace
} // namespace kadenzo::test

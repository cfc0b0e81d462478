/*
 * Checks the text that formatDateSkeleton writes for a skeleton in a language, and the first
 * weekday that firstDayOfWeek gives. A table of skeleton, language and expected text feeds one
 * parameterised test, which formats the same moment for each row, so a new case is just a new row.
 * That moment is set in local time and its texts are wall clock texts, so they do not depend on
 * the machine's zone. Plain tests cover what the table cannot hold: a bare date, a time with a
 * zone of its own and an invalid date.
 */
#include "utils/text/date_format.h"
#include "utils/text/summary_format.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

struct SkeletonCase
{
    // A skeleton names the wanted fields, not their layout: "yMd" becomes 3/5/2024 in English and
    // 5.3.2024 in German.
    const char* skeleton;
    const char* language;
    // Holds UTF-8, unlike the two ASCII fields above, and so is decoded with fromUtf8; read as
    // Latin-1, "März" would never match.
    const char* text;
};

// Holds no state and only carries the parameter. The table's cases run under the name
// Languages/DateSkeleton and the plain tests below under DateSkeleton, so a filter for one does
// not select the other.
class DateSkeleton : public testing::TestWithParam<SkeletonCase>
{
};

// Tuesday 5 March 2024, 14:30 on the wall clock.
TEST_P(DateSkeleton, WritesTheLanguagesPattern)
{
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 30), Qt::LocalTime);
    EXPECT_EQ(formatDateSkeleton(moment, QString::fromLatin1(GetParam().skeleton),
                                 QString::fromLatin1(GetParam().language)),
              QString::fromUtf8(GetParam().text));
}

// The same field can differ between skeletons: the German weekday is "Di" on its own but "Di."
// within a longer date, so each row needs its own expected text.
INSTANTIATE_TEST_SUITE_P(
    Languages, DateSkeleton,
    testing::Values(
        // The weekday and day labels of the charts.
        SkeletonCase{"E", "en", "Tue"}, SkeletonCase{"E", "de", "Di"}, SkeletonCase{"E", "es", "mar"},
        SkeletonCase{"E", "ja", "火"}, SkeletonCase{"E", "pt", "ter."}, SkeletonCase{"d", "en", "5"},
        SkeletonCase{"d", "ja", "5日"}, SkeletonCase{"MMM", "en", "Mar"}, SkeletonCase{"MMM", "de", "Mär"},
        SkeletonCase{"MMM", "ja", "3月"}, SkeletonCase{"MMM", "pt", "mar."},
        // Day, month and weekday.
        SkeletonCase{"MMMEd", "en", "Tue, Mar 5"}, SkeletonCase{"MMMEd", "de", "Di., 5. März"},
        SkeletonCase{"MMMEd", "es", "mar, 5 mar"}, SkeletonCase{"MMMEd", "ja", "3月5日(火)"},
        SkeletonCase{"MMMEd", "pt", "ter., 5 de mar."}, SkeletonCase{"MEd", "en", "Tue, 3/5"},
        SkeletonCase{"MEd", "de", "Di., 5.3."}, SkeletonCase{"MEd", "pt", "ter., 05/03"},
        SkeletonCase{"MMMM d", "en", "March 5"}, SkeletonCase{"MMMM d", "de", "5. März"},
        SkeletonCase{"MMMMEEEEd", "en", "Tuesday, March 5"},
        SkeletonCase{"MMMMEEEEd", "es", "martes, 5 de marzo"},
        // Months and years.
        SkeletonCase{"MMMM", "de", "März"}, SkeletonCase{"yMMMM", "en", "March 2024"},
        SkeletonCase{"yMMMM", "es", "marzo de 2024"}, SkeletonCase{"yMMMM", "ja", "2024年3月"},
        SkeletonCase{"y", "en", "2024"}, SkeletonCase{"y", "ja", "2024年"},
        SkeletonCase{"yMd", "en", "3/5/2024"}, SkeletonCase{"yMd", "de", "5.3.2024"},
        SkeletonCase{"yMMMMd", "en", "March 5, 2024"}, SkeletonCase{"yMMMMd", "pt", "5 de março de 2024"},
        // The time: a narrow no-break space before the English day period.
        SkeletonCase{"jm", "en", "2:30\u202FPM"}, SkeletonCase{"jm", "de", "14:30"},
        SkeletonCase{"jm", "ja", "14:30"},
        // A language the app has no texts for writes English.
        SkeletonCase{"MMMEd", "fr", "Tue, Mar 5"}));

TEST(DateSkeleton, ADayIsWrittenAsItsCalendarDayWhateverTheZone)
{
    // Midnight of a day is no instant that a zone could move to the day before.
    EXPECT_EQ(formatDateSkeleton(QDate(2023, 3, 26), QStringLiteral("MMMEd"), QStringLiteral("en")),
              QStringLiteral("Sun, Mar 26"));
    // 00:15 in Tokyo is 15:15 UTC on the day before, so a formatter that converted to UTC first
    // would write Dec 31, 2023.
    const QDateTime tokyo(QDate(2024, 1, 1), QTime(0, 15), QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(formatDateSkeleton(tokyo, QStringLiteral("yMMMd"), QStringLiteral("en")),
              QStringLiteral("Jan 1, 2024"));
    // An invalid date gives an empty text.
    EXPECT_TRUE(formatDateSkeleton(QDate(), QStringLiteral("d"), QStringLiteral("en")).isEmpty());
}

TEST(DateSkeleton, FirstDayOfTheWeekCountedFromSunday)
{
    // Sunday is 0 and Monday 1. Qt::DayOfWeek has Sunday as 7, so the two counts must not be
    // compared without converting.
    const std::vector<std::pair<const char*, int>> cases = {
        {"en", 0}, {"ja", 0}, {"pt", 0}, {"de", 1}, {"es", 1}};
    for (const auto& [language, day] : cases)
    {
        EXPECT_EQ(firstDayOfWeek(QString::fromLatin1(language)), day) << language;
    }
}

} // namespace
} // namespace kadenzo::test

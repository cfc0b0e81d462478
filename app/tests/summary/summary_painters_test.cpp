// The result graphs' figures and placement: percentages, dates, timing
// columns, the rolling consistency window, the run graph's hits, the
// progress lines and the grade bar's markers.
#include "summary_test_support.h"
#include "utils/painters/summary_dynamic_consistency_painter.h"
#include "utils/painters/summary_progress_graph_painter.h"
#include "utils/painters/summary_text.h"
#include "utils/painters/summary_timing_graph_painter.h"
#include "utils/painters/top_scrubber_painter.h"
#include "utils/text/summary_format.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Expected texts are written for this fixed locale, so the results do not depend on the language
// of the machine running the tests.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// One row of the percentage table: a fraction, where 1.0 is the whole, and the UTF-8 text it must
// produce.
struct PercentCase
{
    double value;
    const char* text;
};

class SummaryPercent : public testing::TestWithParam<PercentCase>
{
};

// Fractions of a percent are cut off, not rounded: 0.5999 is 59.99 percent and shows as 59%, while
// 0.6 shows as 60%. A value just over the whole, 1.004, still reads 100%.
TEST_P(SummaryPercent, TruncatesAndCaps)
{
    EXPECT_EQ(formatSummaryPercent(GetParam().value, kEnglish), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Values, SummaryPercent,
                         testing::Values(PercentCase{1.004, "100%"}, PercentCase{1.0, "100%"},
                                         PercentCase{0.599, "59%"}, PercentCase{0.5999, "59%"},
                                         PercentCase{0.6, "60%"}, PercentCase{0.0, "0%"}));

TEST(SummaryPercent, FollowsTheLanguagesPattern)
{
    // German puts a no-break space (U+00A0) before the sign. It looks like an ordinary space but
    // compares unequal to one.
    EXPECT_EQ(formatSummaryPercent(0.6, QLocale(QLocale::German)), QStringLiteral("60\u00A0%"));
}

// A language code with the text expected for 5 March 2024. The text is UTF-8 because the German
// and Japanese rows hold non-ASCII characters.
struct DateCase
{
    const char* language;
    const char* text;
};

class ShortDate : public testing::TestWithParam<DateCase>
{
};

TEST_P(ShortDate, AbbreviatedMonthDayAndYearInTheLanguagesOrder)
{
    EXPECT_EQ(formatShortDate(QDate(2024, 3, 5), QString::fromLatin1(GetParam().language)),
              QString::fromUtf8(GetParam().text));
}

// The day is a single digit, so a zero-padded form such as "05" would fail. French is expected in
// the English form, the same text as the "en" row.
INSTANTIATE_TEST_SUITE_P(Languages, ShortDate,
                         testing::Values(DateCase{"en", "Mar 5, 2024"}, DateCase{"de", "5. März 2024"},
                                         DateCase{"es", "5 mar 2024"}, DateCase{"ja", "2024年3月5日"},
                                         DateCase{"pt", "5 de mar. de 2024"}, DateCase{"fr", "Mar 5, 2024"}));

// With 16 of padding on both sides, a width of 400 leaves 368 to share out. Six items get slots of
// 61.33 and lose 9 of each to the gap, so a column is 52.33 wide.
TEST(TimingGraph, ColumnsOfSixAndOfFiveItems)
{
    const auto six = SummaryTimingGraphPainter::column(0, 6, 400, 16);
    EXPECT_NEAR(six.width, 368.0 / 6 - 9, 1e-9);
    EXPECT_NEAR(six.width, 52.33, 0.01);
    EXPECT_DOUBLE_EQ(six.left, 16);
    // The column at index 2 starts at 2 * 61.33 + 3 + 16 = 141.67. The extra 3 is 1.5 for each
    // step of the index, which is why the first column sits exactly on the padding.
    EXPECT_NEAR(SummaryTimingGraphPainter::column(2, 6, 400, 16).left, 2 * 368.0 / 6 + 3 + 16, 1e-9);
    const auto five = SummaryTimingGraphPainter::column(1, 5, 400, 16);
    EXPECT_NEAR(five.width, 47.7, 1e-9);
    // Five items also shift right by a fifth of their own width: 73.6 + 1.5 + 16 + 9.54 = 100.64.
    EXPECT_NEAR(five.left, 368.0 / 5 + 1.5 + 16 + 47.7 / 5, 1e-9);
}

TEST(TimingGraph, AllCountsZeroDrawEmptyColumns)
{
    // The arguments are the count, the largest count, the height and the reveal progress. When the
    // largest count is zero there is no ratio to take, and the empty part must fill the whole 120.
    EXPECT_DOUBLE_EQ(SummaryTimingGraphPainter::emptyHeight(0, 0, 120, 1.0), 120);
    EXPECT_DOUBLE_EQ(SummaryTimingGraphPainter::emptyHeight(10, 10, 120, 1.0), 120 - 90);
    // The largest count earns a bar of 90 at full progress. Half that count at half progress gives
    // 90 * 0.5 * 0.5 = 22.5, which is taken off the empty part.
    EXPECT_DOUBLE_EQ(SummaryTimingGraphPainter::emptyHeight(5, 10, 120, 0.5), 120 - 22.5);

    QList<SummaryTimingAccuracyItem> items;
    for (int type = 0; type < 6; ++type)
    {
        items.append({SummaryTimingAccuracyType(type), 0});
    }
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    SummaryTimingGraphPainter(items, 1.0, 16).paint(painter, QSizeF(400, 200));
    painter.end();
    // The middle of the first column is the empty grey, not a bar colour.
    const auto column = SummaryTimingGraphPainter::column(0, 6, 400, 16);
    // The sample lies at x = 42, from 16 + 52.33 / 2 cut to a whole pixel. A bar drawn there for a
    // zero count would change its colour.
    EXPECT_EQ(image.pixel(int(column.left + column.width / 2), 120), qRgb(0xEB, 0xEB, 0xEB));
}

// Each value equals its own index, so the first value of a returned window tells where that window
// starts.
QList<double> ramp(int count)
{
    QList<double> values;
    for (int i = 0; i < count; ++i)
    {
        values.append(double(i));
    }
    return values;
}

// Up to forty values the position makes no difference: the first and the last position both return
// the full list.
TEST(RollingConsistencies, FortyOrFewerGiveAll)
{
    const QList<double> values = ramp(40);
    EXPECT_EQ(rollingConsistencies(values, 0), values);
    EXPECT_EQ(rollingConsistencies(values, 39), values);
}

// With one value too many, the window start moves from 0 to 1 while the position moves from 0 to
// 40. Position 20 therefore starts at 0.5, a value interpolated between neighbours, and position
// 99 is treated as 40.
TEST(RollingConsistencies, FortyOneSlideAFortyValueWindow)
{
    const QList<double> values = ramp(41);
    const QList<double> first = rollingConsistencies(values, 0);
    ASSERT_EQ(first.size(), 40);
    EXPECT_DOUBLE_EQ(first.first(), 0);
    EXPECT_DOUBLE_EQ(first.last(), 39);
    const QList<double> last = rollingConsistencies(values, 40);
    EXPECT_DOUBLE_EQ(last.first(), 1);
    EXPECT_DOUBLE_EQ(last.last(), 40);
    // Halfway the window starts between two values.
    EXPECT_DOUBLE_EQ(rollingConsistencies(values, 20).first(), 0.5);
    // Positions outside the list are clamped.
    EXPECT_EQ(rollingConsistencies(values, 99), last);
}

TEST(RunGraph, HitsArePlacedBySongTimeAndMissesDrawNothing)
{
    DynamicConsistencyRun run;
    // The last two marker arguments are start and length, so these sections end at 100 and a hit
    // at 25 lies a quarter of the way along.
    run.sections = {marker(1, 1, 0, 50), marker(2, 4, 50, 50)};
    run.hits = {hit(25, 0.8), hit(50, std::nullopt), hit(75, 0.4)};
    const SummaryDynamicConsistencyPainter painter(run, kEnglish, std::nullopt, 1.0);
    const QSizeF size(430, 100);
    const auto points = painter.points(size);
    ASSERT_EQ(points.size(), 2);
    // The plot area is 396 wide and begins at 32, which puts the two dots at 131 and 329. The hit
    // without a value yields no point at all.
    const double width = 430 - 34;
    EXPECT_DOUBLE_EQ(points[0].dot.x(), 32 + 0.25 * width);
    EXPECT_DOUBLE_EQ(points[1].dot.x(), 32 + 0.75 * width);
    // Two values: the line is flat at their mean.
    EXPECT_DOUBLE_EQ(points[0].line.y(), points[1].line.y());
    const double h = SummaryText::zeroHeight(SummaryText::axisFont());
    // Half a label height stays free at the top and at the bottom, so the value 1 lies at h / 2
    // and 0 at 100 - h / 2. The mean of 0.8 and 0.4 is 0.6.
    EXPECT_NEAR(points[0].line.y(), (100 - h) * (1 - 0.6) + h / 2, 1e-9);
}

// Hits lie at 0, 10 and so on up to 90 in a song of 100. The edge is inclusive: progress 0 already
// shows the hit at 0, and progress 0.5 shows the six from 0 to 50.
TEST(RunGraph, HitsAppearFromTheLeftWithTheProgress)
{
    DynamicConsistencyRun run;
    run.sections = {marker(1, 1, 0, 100)};
    for (int i = 0; i < 10; ++i)
    {
        run.hits.append(hit(i * 10.0, 0.7));
    }
    EXPECT_EQ(SummaryDynamicConsistencyPainter(run, kEnglish, std::nullopt, 0.0).points({400, 100}).size(),
              1);
    EXPECT_EQ(SummaryDynamicConsistencyPainter(run, kEnglish, std::nullopt, 0.5).points({400, 100}).size(),
              6);
    EXPECT_EQ(SummaryDynamicConsistencyPainter(run, kEnglish, std::nullopt, 1.0).points({400, 100}).size(),
              10);
}

TEST(RunGraph, WithoutSectionMarkersNoHitIsDrawnAndNothingFails)
{
    DynamicConsistencyRun run;
    run.hits = {hit(5, 0.8), hit(6, 0.9)};
    const SummaryDynamicConsistencyPainter painter(run, kEnglish, std::nullopt, 1.0);
    EXPECT_TRUE(painter.points({400, 100}).isEmpty());
    QImage image(400, 140, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter canvas(&image);
    // Painting has to cope with the empty point list as well. No pixels are compared; getting
    // through the call is the check.
    painter.paint(canvas, QSizeF(400, 100));
}

// Letters go to kinds, the second marker argument, in order of first appearance: 1 becomes A, 4
// becomes B and 7 becomes C. The song end is the last section's start plus its length, 40 + 10.
TEST(RunGraph, SectionsOfOneKindShareALetter)
{
    const QList<Midi> sections = {marker(1, 1, 0, 10), marker(2, 4, 10, 10), marker(3, 1, 20, 10),
                                  marker(4, 4, 30, 10), marker(5, 7, 40, 10)};
    EXPECT_EQ(SummaryDynamicConsistencyPainter::sectionLetters(sections, false),
              (QStringList{"A", "B", "A", "B", "C"}));
    EXPECT_DOUBLE_EQ(SummaryDynamicConsistencyPainter::songEnd(sections), 50);
}

// The line has two points for a single dot: the lead-in at x = 10 repeats the attempt's height,
// giving one attempt a flat stroke instead of a lone point.
TEST(ProgressGraph, OneAttemptSitsAtThirtyWithALeadInFromTen)
{
    const QList<ChapterProgressResponse> one = {attempt(0.7, 0.6, 0.8)};
    const SummaryProgressGraphPainter painter(one, 1.0, std::nullopt, QStringLiteral("en"), std::nullopt);
    EXPECT_DOUBLE_EQ(painter.attemptX(0, 300), 30);
    const auto timing = painter.series(SummaryProgressType::timingAccuracy, {300, 100});
    ASSERT_EQ(timing.line.size(), 2);
    EXPECT_DOUBLE_EQ(timing.line[0].x(), 10);
    EXPECT_DOUBLE_EQ(timing.line[0].y(), timing.line[1].y());
    EXPECT_DOUBLE_EQ(timing.line[1].x(), 30);
    ASSERT_EQ(timing.dots.size(), 1);
}

TEST(ProgressGraph, AMissingTimingValueBridgesTheLineAndDropsToTheConsistency)
{
    const QList<ChapterProgressResponse> list = {attempt(0.5, 0.5, 0.6), attempt(0.6, std::nullopt, 0.7),
                                                 attempt(0.7, 0.9, 0.8)};
    const SummaryProgressGraphPainter painter(list, 1.0, std::nullopt, QStringLiteral("en"), std::nullopt);
    const auto timing = painter.series(SummaryProgressType::timingAccuracy, {300, 100});
    // Lead-in, first, third: nothing at the second attempt.
    ASSERT_EQ(timing.line.size(), 3);
    EXPECT_DOUBLE_EQ(timing.line[2].x(), painter.attemptX(2, 300));
    EXPECT_EQ(timing.dots.size(), 2);
    // The drop line uses the timing value when there is one, so the third attempt gives 0.9 and
    // not its consistency of 0.8. Without a timing value it falls back to the consistency, here
    // 0.7.
    EXPECT_DOUBLE_EQ(painter.dropValue(list[1]), 0.7);
    EXPECT_DOUBLE_EQ(painter.dropValue(list[2]), 0.9);
}

TEST(ProgressGraph, ASelectedSeriesHidesTheOtherAndSetsTheDropLines)
{
    const QList<ChapterProgressResponse> list = {attempt(0.5, 0.9, 0.6), attempt(0.6, 0.8, 0.7)};
    const SummaryProgressGraphPainter painter(list, 1.0, std::nullopt, QStringLiteral("en"),
                                              SummaryProgressType::dynamicConsistency);
    EXPECT_TRUE(painter.series(SummaryProgressType::timingAccuracy, {300, 100}).line.isEmpty());
    EXPECT_TRUE(painter.series(SummaryProgressType::timingAccuracy, {300, 100}).dots.isEmpty());
    // The selection overrides the usual preference for timing: the first attempt has a timing of
    // 0.9, but its consistency of 0.6 is used.
    EXPECT_DOUBLE_EQ(painter.dropValue(list[0]), 0.6);
}

TEST(ProgressGraph, HighlightAndDate)
{
    // The best attempt comes first and the latest one last, so the two highlight modes must pick
    // different indexes. Noon keeps both dates well clear of midnight.
    const QList<ChapterProgressResponse> list = {
        attempt(0.9, 0.9, 0.9, QDateTime(QDate(2024, 3, 5), QTime(12, 0)).toSecsSinceEpoch()),
        attempt(0.5, 0.5, 0.5, QDateTime(QDate(2024, 3, 9), QTime(12, 0)).toSecsSinceEpoch())};
    const SummaryProgressGraphPainter best(list, 1.0, true, QStringLiteral("en"), std::nullopt);
    // The result is an optional holding index 0, which differs from an empty one: true asks for
    // the best attempt, false for the latest, and no value for no highlight.
    EXPECT_EQ(best.highlighted(), 0);
    ASSERT_TRUE(best.dateLabel({300, 160}));
    EXPECT_EQ(best.dateLabel({300, 160})->first, QStringLiteral("Mar 5, 2024"));
    // Kept inside the graph at the left.
    EXPECT_GE(best.dateLabel({300, 160})->second.left(), 10);
    const SummaryProgressGraphPainter latest(list, 1.0, false, QStringLiteral("en"), std::nullopt);
    EXPECT_EQ(latest.highlighted(), 1);
    EXPECT_EQ(latest.dateLabel({300, 160})->first, QStringLiteral("Mar 9, 2024"));
    const SummaryProgressGraphPainter none(list, 1.0, std::nullopt, QStringLiteral("en"), std::nullopt);
    EXPECT_FALSE(none.highlighted());
    EXPECT_FALSE(none.dateLabel({300, 160}));
}

TEST(ProgressGraph, TheRevealDrawsFromTheLeft)
{
    const QList<ChapterProgressResponse> list = attempts(5);
    const SummaryProgressGraphPainter start(list, 0.0, std::nullopt, QStringLiteral("en"), std::nullopt);
    // At progress 0 not even the first attempt gets a dot, although its x of 30 equals the reveal
    // edge.
    EXPECT_TRUE(start.series(SummaryProgressType::timingAccuracy, {300, 100}).dots.isEmpty());
    const SummaryProgressGraphPainter half(list, 0.5, std::nullopt, QStringLiteral("en"), std::nullopt);
    const auto series = half.series(SummaryProgressType::timingAccuracy, {300, 100});
    // The edge lies at 0.5 * 290 + 30 = 175. Dots appear only for attempts it has passed, while
    // the line is cut exactly at the edge.
    EXPECT_EQ(series.dots.size(), 3);
    // The line reaches the reveal edge between the third and fourth attempts.
    EXPECT_DOUBLE_EQ(series.line.last().x(), 0.5 * 290 + 30);
}

struct ScrubberCase
{
    double progress;
    ChapterLevel level;
    QRgb fillEnd;
    std::array<std::optional<QRgb>, 4> markers; // none: not drawn
};

class TopScrubber : public testing::TestWithParam<ScrubberCase>
{
};

TEST_P(TopScrubber, FillAndMarkers)
{
    const ScrubberCase row = GetParam();
    const TopScrubberPainter painter(row.progress, row.level, false);
    EXPECT_EQ(painter.fillEndColor().rgba(), row.fillEnd);
    for (int k = 0; k < 4; ++k)
    {
        // The loop stops at the first disagreement, so the optional below is read only when a
        // marker is both expected and drawn.
        ASSERT_EQ(painter.hasMarker(k), row.markers[std::size_t(k)].has_value()) << k;
        if (row.markers[std::size_t(k)])
        {
            EXPECT_EQ(painter.markerColor(k).rgba(), *row.markers[std::size_t(k)]) << k;
        }
    }
}

// The leading FF is the opaque alpha, needed because the colours are compared through rgba(),
// which includes it.
constexpr QRgb kGrey = 0xFFC9C9C9;
constexpr QRgb kGreen = 0xFF00A21F;
constexpr QRgb kGold = 0xFFDBB900;

// At the same progress of 0.8 the level alone changes the fill's end colour and drops the first
// three markers. At 0.875 the last marker is still grey; at 1.5 the whole row turns gold.
INSTANTIATE_TEST_SUITE_P(
    Cases, TopScrubber,
    testing::Values(
        ScrubberCase{
            0.8, ChapterLevel::challenging, 0xFFC50026, {std::nullopt, std::nullopt, std::nullopt, kGrey}},
        ScrubberCase{0.8, ChapterLevel::moderate, 0xFF2D8100, {kGreen, kGreen, kGreen, kGrey}},
        ScrubberCase{1.5, ChapterLevel::moderate, 0xFFC5A600, {kGold, kGold, kGold, kGold}},
        ScrubberCase{0.875, ChapterLevel::moderate, 0xFF2D8100, {kGreen, kGreen, kGreen, kGrey}}));

} // namespace
} // namespace kadenzo::test

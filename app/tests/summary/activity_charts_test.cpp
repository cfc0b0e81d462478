// The activity statistics' chart cards (play time, timing accuracy, dynamic
// consistency): their scales, totals and averages, what their painters put
// where, the legends' selection and the entrance on a manual clock. The
// play-time card reads a model loaded from the loopback server.
#include "api/api_fixture.h"
#include "models/state/activity_model.h"
#include "services/api/activity_api_service.h"
#include "summary_test_support.h"
#include "support/manual_clock.h"
#include "support/wait.h"
#include "utils/context/app_context.h"
#include "utils/painters/activity_chart_frame.h"
#include "utils/painters/activity_dynamic_consistency_painter.h"
#include "utils/painters/activity_playtime_painter.h"
#include "utils/painters/activity_timing_accuracy_painter.h"
#include "utils/styles/localization_extension.h"
#include "utils/text/app_locale.h"
#include "widgets/activity/activity_chart_reveal.h"
#include "widgets/activity/activity_dynamic_consistency_widget.h"
#include "widgets/activity/activity_legend_item.h"
#include "widgets/activity/activity_playtime_widget.h"
#include "widgets/activity/activity_timing_widget.h"
#include "widgets/buttons/image_button.h"
#include "widgets/play_along/summary/summary_panel.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Colours of an average: green from 0.6 upwards, red below. Cards without any data differ, as the
// case tables show.
const QColor kAverageGood(0x2F, 0x84, 0x00);
const QColor kAverageBad(0xD5, 0x00, 0x00);
constexpr double kChartWidth = 327.0; // a card of 375 less 24 on each side

// Paints on a white image of the chart's size, so a white pixel is one that the painter left
// alone.
QImage renderChart(const std::function<void(QPainter&, const QSizeF&)>& paint, double height = 190.0)
{
    QImage image(QSize(int(kChartWidth), int(height)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, QSizeF(kChartWidth, height));
    return image;
}

// Rounds to the nearest pixel, which is why the probes keep two or three units away from the edges
// they test.
QColor chartPixel(const QImage& image, QPointF at)
{
    return image.pixelColor(at.toPoint());
}

PlaytimeDay playDay(const QDate& date, std::int64_t freePlay, std::int64_t courses)
{
    return {date, {{PlaytimeType::freePlay, freePlay}, {PlaytimeType::courses, courses}}};
}

// Days in a row from Sunday, 10 March 2024; each pair holds the seconds of free play, then those
// of courses.
QList<PlaytimeDay> weekOf(const QList<std::pair<std::int64_t, std::int64_t>>& seconds)
{
    QList<PlaytimeDay> days;
    for (int i = 0; i < seconds.size(); ++i)
    {
        days.append(playDay(QDate(2024, 3, 10).addDays(i), seconds[i].first, seconds[i].second));
    }
    return days;
}

TEST(ActivityPlaytimeChart, ScaleInTensOfMinutesThenWholeHours)
{
    // The scale lies above the largest value in each case, even when that value is a round one: 9
    // gives 10 but 10 gives 20, and 60 gives two hours, not one.
    const std::vector<std::pair<int, int>> cases = {{0, 10},  {9, 10},   {10, 20},
                                                    {59, 60}, {60, 120}, {150, 180}};
    for (const auto& [largest, scale] : cases)
    {
        EXPECT_EQ(ActivityPlaytimePainter::scaleMinutes(largest), scale) << largest;
    }
    // The scale counts both kinds of the largest day, whatever is selected.
    EXPECT_EQ(ActivityPlaytimePainter::scaleOf(weekOf({{300, 0}, {240, 360}})), 20);

    // The space at the end of texts such as "2h " belongs to the expected value; it stands where
    // the minutes would follow.
    const std::vector<std::pair<int, std::array<const char*, 3>>> axes = {
        {10, {"0h 10m", "0h 5m", "0h "}}, {120, {"2h ", "1h ", "0h "}}, {180, {"3h ", "1h 30m", "0h "}}};
    for (const auto& [scale, texts] : axes)
    {
        for (int k = 0; k < 3; ++k)
        {
            // k counts down from the top of the axis: a scale of 180 gives 180, 90 and 0 minutes.
            EXPECT_EQ(ActivityPlaytimePainter::axisText(((2 - k) * scale) / 2),
                      QString::fromLatin1(texts[k]));
        }
    }
}

TEST(ActivityPlaytimeChart, TotalsOfTheTitleAndTheLegend)
{
    const AppLocalizations& texts = AppLocalization::instance();
    // The legend keeps the minutes of a broken hour, so 5400 s is "1h 30m", while whole hours are
    // written out with their plural. Zero counts as whole hours.
    const std::vector<std::pair<std::int64_t, const char*>> legend = {
        {60, "0h 1m"}, {3600, "1 hour"}, {5400, "1h 30m"}, {7200, "2 hours"}, {0, "0 hours"}, {240, "0h 4m"}};
    for (const auto& [seconds, text] : legend)
    {
        EXPECT_EQ(ActivityPlaytimeWidget::legendText(seconds, texts), QString::fromLatin1(text)) << seconds;
    }
    // The title names the largest unit alone and cuts the rest: 7140 s is 1 h 59 min and reads "1
    // hour", 9000 s is two and a half hours and reads "2 hours", and 59 s are "0 minutes".
    const std::vector<std::pair<std::int64_t, const char*>> title = {
        {7140, "1 hour"}, {59, "0 minutes"}, {60, "1 minute"}, {0, "0 minutes"}, {9000, "2 hours"}};
    for (const auto& [seconds, text] : title)
    {
        EXPECT_EQ(ActivityPlaytimeWidget::totalText(seconds, texts), QString::fromLatin1(text)) << seconds;
    }
}

TEST(ActivityPlaytimeChart, AnOvershootingBarStaysInsideItsTrack)
{
    // 59 of a 60-minute scale, drawn at the elastic curve's overshoot.
    const auto days = weekOf({{0, 0}, {3540, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    // Uncapped, the bar would reach 59 / 60 * 1.3, about 1.28 times the height of its track.
    const ActivityPlaytimePainter painter(days, 1.3, ActivityType::week, QStringLiteral("en"), std::nullopt);
    const QImage image = renderChart([&](QPainter& p, const QSizeF& size) { painter.paint(p, size); });
    const QRectF track = painter.bar(1, kChartWidth);
    EXPECT_EQ(chartPixel(image, {track.center().x(), track.top() + 3}), ActivityPlaytimePainter::kFreePlay);
    EXPECT_EQ(chartPixel(image, {track.center().x(), track.top() - 2}), QColor(Qt::white));
    // Below the track only the bar's colour is ruled out; the pixel need not be white.
    EXPECT_EQ(chartPixel(image, {track.center().x(), track.bottom() + 2}).rgb() !=
                  ActivityPlaytimePainter::kFreePlay.rgb(),
              true);
}

TEST(ActivityPlaytimeChart, CoursesBelowFreePlayOrTheSelectedKindAlone)
{
    // 30 minutes of courses under 20 of free play in a 60-minute scale.
    const auto days = weekOf({{1200, 1800}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    const ActivityPlaytimePainter both(days, 1.0, ActivityType::week, QStringLiteral("en"), std::nullopt);
    const QImage image = renderChart([&](QPainter& p, const QSizeF& size) { both.paint(p, size); });
    const QRectF track = both.bar(0, kChartWidth);
    const double x = track.center().x();
    // Heights are measured from the bottom of the track. Courses reach up to 30 / 60 = 0.5 and
    // free play from there to 50 / 60 = 0.83, so the probes at 0.25, 0.7 and 0.9 meet courses,
    // free play and bare track.
    EXPECT_EQ(chartPixel(image, {x, track.bottom() - 0.25 * track.height()}),
              ActivityPlaytimePainter::kCourses);
    EXPECT_EQ(chartPixel(image, {x, track.bottom() - 0.7 * track.height()}),
              ActivityPlaytimePainter::kFreePlay);
    EXPECT_EQ(chartPixel(image, {x, track.bottom() - 0.9 * track.height()}), ActivityChartFrame::kTrack);

    // Courses alone: 30 of 60 minutes in the courses colour, the rest track.
    const ActivityPlaytimePainter courses(days, 1.0, ActivityType::week, QStringLiteral("en"),
                                          PlaytimeType::courses);
    // The scale stays at 60 although only courses are drawn. Taken from the 30 minutes of courses
    // it would be 40, the bar would end at 0.75 and the probe at 0.6 would hit it.
    const QImage alone = renderChart([&](QPainter& p, const QSizeF& size) { courses.paint(p, size); });
    EXPECT_EQ(chartPixel(alone, {x, track.bottom() - 0.4 * track.height()}),
              ActivityPlaytimePainter::kCourses);
    EXPECT_EQ(chartPixel(alone, {x, track.bottom() - 0.6 * track.height()}), ActivityChartFrame::kTrack);
}

TEST(ActivityPlaytimeChart, TheDayViewsTwoBars)
{
    const ActivityPlaytimePainter painter({playDay(QDate(2024, 3, 10), 600, 300)}, 1.0, ActivityType::day,
                                          QStringLiteral("en"), std::nullopt);
    // For a width of 327 this is 267, so the second bar starts at 52 + 133.5 + 8 = 193.5 and is
    // 117.5 wide.
    const double b = kChartWidth - 60;
    EXPECT_DOUBLE_EQ(painter.bar(0, kChartWidth).left(), 52.0);
    EXPECT_DOUBLE_EQ(painter.bar(1, kChartWidth).left(), 52.0 + b / 2 + 8);
    EXPECT_DOUBLE_EQ(painter.bar(1, kChartWidth).width(), b / 2 - 16);
    const QImage image = renderChart([&](QPainter& p, const QSizeF& size) { painter.paint(p, size); }, 160);
    // 10 of a 20-minute scale and 5 of it, each in its kind's colour.
    const QRectF first = painter.bar(0, kChartWidth);
    // Free play fills 10 / 20 = 0.5 of its track, so the probe at 0.45 is just inside. Courses
    // fill 5 / 20 = 0.25, which puts 0.2 inside the bar and 0.3 on the track above it.
    const QRectF second = painter.bar(1, kChartWidth);
    EXPECT_EQ(chartPixel(image, {first.center().x(), first.bottom() - 0.45 * first.height()}),
              ActivityPlaytimePainter::kFreePlay);
    EXPECT_EQ(chartPixel(image, {second.center().x(), second.bottom() - 0.2 * second.height()}),
              ActivityPlaytimePainter::kCourses);
    EXPECT_EQ(chartPixel(image, {second.center().x(), second.bottom() - 0.3 * second.height()}),
              ActivityPlaytimePainter::kDayTrack);
}

TEST(ActivityChartFrameTest, MonthLabelsOnTheFirstAndEveryWeekAndDarkerSundays)
{
    // A month of 31 days shows that the days after the 28th get no label.
    QList<int> labelled;
    for (int day = 1; day <= 31; ++day)
    {
        if (!ActivityChartFrame::dateLabel(ActivityType::month, QDate(2024, 3, day), QStringLiteral("en"))
                 .isEmpty())
        {
            labelled.append(day);
        }
    }
    EXPECT_EQ(labelled, (QList<int>{1, 7, 14, 21, 28}));
    // The same Sunday is darker in the month view only; the week view draws it like its other
    // days.
    EXPECT_EQ(ActivityChartFrame::trackColor(ActivityType::month, QDate(2024, 3, 10)),
              ActivityChartFrame::kSundayTrack);
    EXPECT_EQ(ActivityChartFrame::trackColor(ActivityType::week, QDate(2024, 3, 10)),
              ActivityChartFrame::kTrack);
    // The language passed in decides the text, not the app's locale: a German short weekday here,
    // a Japanese month below.
    EXPECT_EQ(ActivityChartFrame::dateLabel(ActivityType::week, QDate(2024, 3, 10), QStringLiteral("de")),
              QStringLiteral("So"));
    EXPECT_EQ(ActivityChartFrame::dateLabel(ActivityType::year, QDate(2024, 3, 1), QStringLiteral("ja")),
              QStringLiteral("3月"));
}

// One item a day from 10 March 2024 on. The values are fractions, 1.0 being the whole track, and 0
// marks a day without play.
QList<TimingAccuracyItem> timingItems(const QList<double>& values)
{
    QList<TimingAccuracyItem> items;
    for (int i = 0; i < values.size(); ++i)
    {
        items.append({values[i], QDate(2024, 3, 10).addDays(i)});
    }
    return items;
}

TEST(ActivityTimingCard, AverageOfThePlayedDays)
{
    struct Case
    {
        QList<double> values;
        const char* text;
        QColor color;
    };
    // Days at zero are left out: 0.9 and 0.7 give 80%, where counting the idle day would give 53%.
    // The percentage is cut and not rounded, so 0.599 shows 59% and stays red, and it ends at
    // 100%. An empty list shows 0% in green, unlike a list of zeros.
    const std::vector<Case> cases = {
        {{0, 0, 0}, "0%", kAverageBad}, {{0.9, 0, 0.7}, "80%", kAverageGood},
        {{0.6}, "60%", kAverageGood},   {{0.599}, "59%", kAverageBad},
        {{}, "0%", kAverageGood},       {{1.3}, "100%", kAverageGood},
    };
    // This clock is not moved in the test, so the title's text and colour must be right as soon as
    // the card is built, before its bars have grown.
    ManualClock clock;
    for (const Case& c : cases)
    {
        ActivityTimingWidget card(ActivityType::week, timingItems(c.values), {}, clock);
        EXPECT_EQ(card.panel()->trailingText(), QString::fromLatin1(c.text));
        EXPECT_EQ(card.panel()->trailingColor(), c.color) << c.text;
    }
}

TEST(ActivityTimingCard, AValueAboveOneFillsTheTrackToItsTop)
{
    const QList<TimingAccuracyItem> items = timingItems({1.3, 0, 0, 0, 0, 0, 0});
    const ActivityTimingAccuracyPainter painter(items, 1.0, QStringLiteral("en"), ActivityType::week);
    const QImage image = renderChart([&](QPainter& p, const QSizeF& size) { painter.paint(p, size); });
    // Without a painter, paintAxis serves only to give the axis that slotBar needs to find the
    // tracks the chart has drawn.
    const auto axis =
        ActivityChartFrame::paintAxis(nullptr, kChartWidth, activityPercentAxis(QStringLiteral("en")));
    const QRectF track = ActivityChartFrame::slotBar(0, 7, kChartWidth, axis, ActivityType::week);
    EXPECT_EQ(chartPixel(image, {track.center().x(), track.top() + 3}), kAverageGood);
    EXPECT_EQ(chartPixel(image, {track.center().x(), track.top() - 2}), QColor(Qt::white));
    // A day without play leaves its track empty.
    const QRectF empty = ActivityChartFrame::slotBar(1, 7, kChartWidth, axis, ActivityType::week);
    EXPECT_EQ(chartPixel(image, {empty.center().x(), empty.bottom() - 3}), ActivityChartFrame::kTrack);
}

// Each pair gives a day's hands value first and its feet value second, also when one of them is
// zero.
QList<DynamicConsistencyDay> consistencyDays(const QList<std::pair<double, double>>& values)
{
    QList<DynamicConsistencyDay> days;
    for (int i = 0; i < values.size(); ++i)
    {
        days.append({{{values[i].first, DynamicConsistencyType::hands},
                      {values[i].second, DynamicConsistencyType::feet}},
                     QDate(2024, 3, 10).addDays(i)});
    }
    return days;
}

TEST(ActivityConsistencyCard, AverageOfEveryValueAboveZeroCappedAtOne)
{
    struct Case
    {
        QList<std::pair<double, double>> values;
        const char* text;
        QColor color;
    };
    // Hands and feet count as separate values; zeros are left out and each value is capped before
    // averaging. So 1.3 and 0.5 count as 1.0 and 0.5 and give 75%, where the raw values would give
    // 90%. An empty list is red here, unlike on the timing card.
    const std::vector<Case> cases = {
        {{{0, 0}, {0, 0}}, "0%", kAverageBad}, {{{0.9, 0}, {0.7, 0}}, "80%", kAverageGood}, // the hands alone
        {{{1.3, 0.5}}, "75%", kAverageGood},   {{{0.5999, 0}}, "59%", kAverageBad},
        {{{0.6, 0}}, "60%", kAverageGood},     {{}, "0%", kAverageBad},
    };
    ManualClock clock;
    for (const Case& c : cases)
    {
        ActivityDynamicConsistencyWidget card(ActivityType::week, consistencyDays(c.values), {}, clock);
        EXPECT_EQ(card.panel()->trailingText(), QString::fromLatin1(c.text));
        EXPECT_EQ(card.panel()->trailingColor(), c.color) << c.text;
    }
}

TEST(ActivityConsistencyCard, TheSelectedKindAloneKeepsItsSide)
{
    const auto days = consistencyDays({{0.8, 0.8}, {0.5, 0.9}});
    const ActivityDynamicConsistencyPainter painter(days, ActivityType::week, 1.0, QStringLiteral("en"),
                                                    DynamicConsistencyType::feet);
    const QImage image = renderChart([&](QPainter& p, const QSizeF& size) { painter.paint(p, size); });
    for (int i = 0; i < days.size(); ++i)
    {
        // The second argument picks the half of the day's slot, 0 for hands and 1 for feet. Every
        // value is at least 0.5, so a probe at 0.3 of the height would meet colour in both halves
        // if the hands were still drawn.
        const QRectF hands = painter.halfBar(i, 0, kChartWidth);
        const QRectF feet = painter.halfBar(i, 1, kChartWidth);
        EXPECT_EQ(chartPixel(image, {hands.center().x(), hands.bottom() - 0.3 * hands.height()}),
                  ActivityChartFrame::kTrack);
        EXPECT_EQ(chartPixel(image, {feet.center().x(), feet.bottom() - 0.3 * feet.height()}),
                  ActivityDynamicConsistencyPainter::kFeet);
    }
}

TEST(ActivityConsistencyCard, ALegendButtonShowsItsKindAloneAndAnyButtonShowsBothAgain)
{
    ManualClock clock;
    ActivityDynamicConsistencyWidget card(ActivityType::week, consistencyDays({{0.8, 0.6}}), {}, clock);
    showAt(card, {375, 400});
    QTest::mouseClick(card.legendItem(DynamicConsistencyType::hands), Qt::LeftButton);
    EXPECT_EQ(card.selectedType(), DynamicConsistencyType::hands);
    // The kind that is not shown has its swatch greyed, while its button still takes presses.
    EXPECT_EQ(card.legendItem(DynamicConsistencyType::feet)->swatch(), QColor(0xC9, 0xC9, 0xC9));
    EXPECT_EQ(card.reveal()->progress(), 0.0);
    // The clock has not moved since the card was built, so the press starts the growth at once and
    // does not wait out the 600 ms of the first entrance.
    EXPECT_TRUE(card.reveal()->isAnimating());
    QTest::mouseClick(card.legendItem(DynamicConsistencyType::feet), Qt::LeftButton);
    EXPECT_FALSE(card.selectedType());
    EXPECT_EQ(card.legendItem(DynamicConsistencyType::feet)->swatch(),
              ActivityDynamicConsistencyPainter::kFeet);
}

TEST(ActivityCharts, TheBarsGrowFrom600MsOnAndSettleAfterASecond)
{
    ManualClock clock;
    auto card = std::make_unique<ActivityTimingWidget>(ActivityType::week, timingItems({0.5}),
                                                       SummaryInfoOpener{}, clock);
    // Stops one millisecond short of the start, so that the next single step has to set the bars
    // moving.
    clock.advance(599);
    EXPECT_EQ(card->reveal()->progress(), 0.0);
    clock.advance(1);
    EXPECT_TRUE(card->reveal()->isAnimating());
    // The elastic curve overshoots on its way.
    double highest = 0.0;
    // Takes 63 steps of 16 ms, 1008 ms in all, sampling the progress often enough to catch the
    // overshoot.
    for (int ms = 0; ms < 1000; ms += 16)
    {
        clock.advance(16);
        highest = std::max(highest, card->reveal()->progress());
    }
    clock.advance(100);
    // Progress above 1.0 is a normal input for the painters, which is why they have to cap their
    // bars.
    EXPECT_GT(highest, 1.0);
    EXPECT_EQ(card->reveal()->progress(), 1.0);
    EXPECT_FALSE(card->reveal()->isAnimating());

    // A card gone before its start leaves nothing behind.
    card = std::make_unique<ActivityTimingWidget>(ActivityType::week, timingItems({0.5}), SummaryInfoOpener{},
                                                  clock);
    // The card goes before its 600 ms are over, so its destructor must take the pending start off
    // the clock.
    card.reset();
    EXPECT_EQ(clock.pendingCount(), 0);
    // A start left behind would fire here and reach into the destroyed card.
    clock.advance(1000);
}

TEST(ActivityCharts, TheInfoButtonsOpenTheirExplanations)
{
    ManualClock clock;
    QStringList titles;
    // Takes the place of the code that shows an explanation: it keeps the title and asks only that
    // the description has some text.
    const SummaryInfoOpener opener = [&](QWidget*, const QString& title, const QString& description)
    {
        EXPECT_FALSE(description.isEmpty());
        titles.append(title);
    };
    ActivityTimingWidget timing(ActivityType::week, timingItems({0.5}), opener, clock);
    ActivityDynamicConsistencyWidget consistency(ActivityType::week, consistencyDays({{0.5, 0.5}}), opener,
                                                 clock);
    timing.panel()->infoButton()->click();
    consistency.panel()->infoButton()->click();
    EXPECT_EQ(titles, (QStringList{"Timing Accuracy", "Dynamic Consistency"}));
}

// The play-time card on a model loaded from the loopback server.
class ActivityPlaytimeCardTest : public ApiFixture
{
protected:
    // The tokens are in place before any test body runs, and so before load() sends its first
    // request.
    ActivityPlaytimeCardTest() { storeTokens(QStringLiteral("access-1"), 3600); }
    ~ActivityPlaytimeCardTest() override
    {
        // The locale sits in the app context, outside this fixture. Resetting it here also covers
        // a test that stops early while Japanese is set.
        appContext().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // A model of `type` holding an answer whose intervals have these free-play and courses seconds.
    std::unique_ptr<ActivityModel> load(ActivityType type,
                                        const QList<std::pair<std::int64_t, std::int64_t>>& seconds)
    {
        // Made on first use and kept by the fixture, since the models get only a raw pointer to it
        // and the tests' local models must not outlive it.
        if (!m_activity)
        {
            m_activity = std::make_unique<ActivityApiService>(api());
        }
        ActivityModel::Dependencies dependencies;
        dependencies.activity = m_activity.get();
        // A fixed zone that is ready at once, because it becomes part of the request for which
        // answer() sets up the route.
        dependencies.timeZone = [] { return QtFuture::makeReadyFuture(QStringLiteral("Europe/Berlin")); };
        dependencies.languageCode = [] { return languageCodeOf(appContext().locale()); };
        dependencies.clock = &m_clock;
        auto model = std::make_unique<ActivityModel>(std::move(dependencies), std::nullopt, type);
        // The order matters: the route's path is built from the model's own interval, so the model
        // comes first, and the route must exist before refreshData() sends the request.
        answer(*model, seconds);
        await(model->refreshData());
        return model;
    }

    // Sets the server's answer to the request this model sends. Calling it again for the same
    // model changes what its next refresh receives.
    void answer(const ActivityModel& model, const QList<std::pair<std::int64_t, std::int64_t>>& seconds)
    {
        // One shape serves for the intervals and for the overall part. Only the play times vary;
        // the screenshot test puts its own timing and consistency values over the fixed ones.
        const auto item = [](std::int64_t freePlay, std::int64_t courses)
        {
            return R"({"freePlayTime":)" + QByteArray::number(freePlay) + R"(,"coursesTime":)" +
                   QByteArray::number(courses) +
                   R"(,"timingAccuracy":0.8,"dynamicConsistencyHands":0.7,"dynamicConsistencyFeet":0.6,)"
                   R"("totalNotes":10,"totalNotesHands":6,"totalNotesFeet":4})";
        };
        QByteArray intervals;
        std::int64_t freePlay = 0;
        std::int64_t courses = 0;
        for (const auto& [f, c] : seconds)
        {
            intervals += (intervals.isEmpty() ? "" : ",") + item(f, c);
            // The sums become the overall part, so the totals of the answer agree with its
            // intervals.
            freePlay += f;
            courses += c;
        }
        const bool day = model.type() == ActivityType::day;
        // A year is asked for in months and every other type in days. Only the day view asks for
        // details, and the interval's ends go in as seconds since the epoch.
        const QByteArray path =
            QByteArray("/tracking/") + (model.type() == ActivityType::year ? "months" : "days") +
            "?start=" + QByteArray::number(model.intervalStart().toSecsSinceEpoch()) +
            "&end=" + QByteArray::number(model.intervalEnd().toSecsSinceEpoch()) +
            "&detailed=" + (day ? "true" : "false") +
            "&timezone=Europe%2FBerlin&startOfWeekDay=" + QByteArray::number(model.firstDayOfWeek());
        m_server.Route(path, kadenzo::test::answer(200, R"({"overall":)" + item(freePlay, courses) +
                                                            R"(,"intervals":[)" + intervals + "]}"));
    }

    // Play times that look irregular but are the same in each run, so the screenshots can be
    // compared. For i = 0 they are 5 * 240 = 1200 s of free play and 3 * 420 = 1260 s of courses;
    // for i = 1 the courses are zero.
    static QList<std::pair<std::int64_t, std::int64_t>> daysOfPlay(int count)
    {
        QList<std::pair<std::int64_t, std::int64_t>> seconds;
        for (int i = 0; i < count; ++i)
        {
            seconds.append({((i * 37 + 5) % 11) * 240, ((i * 53 + 3) % 7) * 420});
        }
        return seconds;
    }

    // Shared by the models and the cards, which keep a reference or pointer to it; as a member it
    // outlives those made inside a test.
    ManualClock m_clock;
    std::unique_ptr<ActivityApiService> m_activity;
};

TEST_F(ActivityPlaytimeCardTest, ALegendItemShowsItsKindAloneAndASecondPressShowsBoth)
{
    auto model = load(ActivityType::week, {{240, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    ActivityPlaytimeWidget card(*model, m_clock);
    showAt(card, {375, 400});
    // Four minutes of free play in a week.
    EXPECT_EQ(card.panel()->trailingText(), QStringLiteral("4 minutes"));
    // The same 240 s read "4 minutes" in the title and "0h 4m" in the legend.
    EXPECT_EQ(card.legendItem(PlaytimeType::freePlay)->detail(), QStringLiteral("0h 4m"));
    EXPECT_EQ(card.legendItem(PlaytimeType::courses)->detail(), QStringLiteral("0 hours"));

    // Passes the 600 ms wait and the second of growth, so the zero progress after the press can
    // only come from a restart.
    m_clock.advance(2000);
    QTest::mouseClick(card.legendItem(PlaytimeType::freePlay), Qt::LeftButton);
    EXPECT_EQ(card.selectedType(), PlaytimeType::freePlay);
    EXPECT_EQ(card.reveal()->progress(), 0.0);
    EXPECT_EQ(card.legendItem(PlaytimeType::courses)->swatch(), QColor(0xC9, 0xC9, 0xC9));
    QTest::mouseClick(card.legendItem(PlaytimeType::courses), Qt::LeftButton);
    EXPECT_FALSE(card.selectedType());

    // A pull-to-refresh of the same week keeps the selection and the finished entrance.
    QTest::mouseClick(card.legendItem(PlaytimeType::courses), Qt::LeftButton);
    // Lets the growth that the press restarted come to its end; a progress of 1.0 after the
    // refresh then shows that no new one began.
    m_clock.advance(2000);
    // The first day gains 600 s of courses. The title then counts 240 + 600 = 840 s, 14 minutes,
    // although courses alone are selected.
    answer(*model, {{240, 600}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    await(model->refreshData());
    EXPECT_EQ(card.selectedType(), PlaytimeType::courses);
    EXPECT_EQ(card.reveal()->progress(), 1.0);
    EXPECT_EQ(card.panel()->trailingText(), QStringLiteral("14 minutes"));
}

TEST_F(ActivityPlaytimeCardTest, TheDayViewsLegendDoesNotReact)
{
    // No intervals means a play time of zero, which is enough for a test that looks only at
    // selection and colour.
    auto model = load(ActivityType::day, {});
    ActivityPlaytimeWidget card(*model, m_clock);
    showAt(card, {375, 400});
    QTest::mouseClick(card.legendItem(PlaytimeType::freePlay), Qt::LeftButton);
    EXPECT_FALSE(card.selectedType());
    // The swatch keeps its own colour and is not greyed, as it would be after a selection.
    EXPECT_EQ(card.legendItem(PlaytimeType::courses)->swatch(), ActivityPlaytimePainter::kCourses);
}

TEST_F(ActivityPlaytimeCardTest, ScreenshotsOfTheCards)
{
    // count is the number of intervals the server gives, and select the legend item to press
    // before the picture is taken.
    struct Shot
    {
        const char* name;
        ActivityType type;
        int count;
        std::optional<PlaytimeType> select;
        bool japanese = false;
    };
    const std::vector<Shot> shots = {
        {"activity_playtime_day", ActivityType::day, 1, std::nullopt},
        {"activity_playtime_week", ActivityType::week, 7, std::nullopt},
        {"activity_playtime_week_courses", ActivityType::week, 7, PlaytimeType::courses},
        {"activity_playtime_month", ActivityType::month, 31, std::nullopt},
        {"activity_playtime_year", ActivityType::year, 12, std::nullopt},
        {"activity_playtime_year_ja", ActivityType::year, 12, std::nullopt, true},
    };
    for (const Shot& shot : shots)
    {
        // Set before the model is loaded and the card built, since the language code sent with the
        // request and the card's texts follow the locale at that time.
        appContext().setLocale(shot.japanese ? QLocale(QLocale::Japanese)
                                             : QLocale(QLocale::English, QLocale::UnitedStates));
        auto model = load(shot.type, daysOfPlay(shot.count));
        ActivityPlaytimeWidget card(*model, m_clock);
        showAt(card, {375, 400});
        if (shot.select)
        {
            card.legendItem(*shot.select)->click();
        }
        // Comes after the press, which starts the bars again from zero; two seconds cover the wait
        // and the growth.
        m_clock.advance(2000);
        // Fits the card to its panel, so that the picture has no empty strip below it.
        card.resize(375, card.panel()->height());
        saveScreenshot(card, QString::fromLatin1(shot.name));
    }
    // The timing and consistency pictures that follow are all in English.
    appContext().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));

    for (const ActivityType type : {ActivityType::week, ActivityType::month, ActivityType::year})
    {
        const int count = type == ActivityType::week ? 7 : type == ActivityType::month ? 31 : 12;
        auto model = load(type, daysOfPlay(count));
        const QString name = type == ActivityType::week    ? "week"
                             : type == ActivityType::month ? "month"
                                                           : "year";
        // The model supplies the dates; the values are replaced because the answer holds 0.8 for
        // every interval, which would draw bars of one height.
        QList<TimingAccuracyItem> items = model->timingAccuracyData();
        for (int i = 0; i < items.size(); ++i)
        {
            // Every sixth item is a day without play. The others lie between 0.45 and 0.9 in steps
            // of 0.05, so both sides of the 0.6 limit occur: i = 1 gives 0.45 + 9 / 20 = 0.9.
            items[i].value = i % 6 == 5 ? 0.0 : 0.45 + ((i * 29) % 10) / 20.0;
        }
        ActivityTimingWidget timing(type, items, {}, m_clock);
        QList<DynamicConsistencyDay> consistency = model->dynamicConsistencyData();
        for (int i = 0; i < consistency.size(); ++i)
        {
            // The first value moves in tenths up to 1.0, the second in sevenths up to 6 / 7. i = 0
            // leaves both at zero, and i = 1 gives 4 / 10 and 4 / 7.
            consistency[i].values[0].value = (i * 37 % 11) / 10.0;
            consistency[i].values[1].value = (i * 53 % 7) / 7.0;
        }
        ActivityDynamicConsistencyWidget dynamics(type, consistency, {}, m_clock);
        showAt(timing, {375, 300});
        showAt(dynamics, {375, 340});
        // Both cards run on this clock, so one step finishes both entrances before either picture
        // is taken.
        m_clock.advance(2000);
        timing.resize(375, timing.panel()->height());
        dynamics.resize(375, dynamics.panel()->height());
        saveScreenshot(timing, QStringLiteral("activity_timing_") + name);
        saveScreenshot(dynamics, QStringLiteral("activity_consistency_") + name);
        if (type == ActivityType::week)
        {
            // Reuses the week's card for a picture of the hands alone; the press restarts the
            // growth, so the clock has to move once more.
            dynamics.legendItem(DynamicConsistencyType::hands)->click();
            m_clock.advance(2000);
            saveScreenshot(dynamics, QStringLiteral("activity_consistency_week_hands"));
        }
    }
}

} // namespace
} // namespace kadenzo::test

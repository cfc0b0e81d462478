// The activity statistics' charts while they grow in:
// - one frame of the month view's three charts (31 days, both kinds of play,
//   hands and feet) painted offscreen into a card of width 375 (the charts
//   327 wide), mid-entrance, where the bars are partly grown;
// - a year's answer (12 months) made into the three charts' records.
#include "models/state/activity_model.h"
#include "support/google_benchmark.h"
#include "support/test_app_context.h"
#include "utils/painters/activity_dynamic_consistency_painter.h"
#include "utils/painters/activity_playtime_painter.h"
#include "utils/painters/activity_timing_accuracy_painter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace
{

using namespace kadenzo;

constexpr double kChartWidth = 375.0 - 48.0;

// Fills the intervals by remainders, so the values vary from bar to bar yet are equal on every
// run. Interval 0 is all zeros; interval 1 gets 4 * 240 = 960 of free play, 4 * 420 = 1680 of
// courses, 0.1 for timing, 0.3 for hands and 0.7 for feet.
TrackingResponse answerOf(int intervals)
{
    TrackingResponse response;
    QList<TrackingItemResponse> items;
    for (int i = 0; i < intervals; ++i)
    {
        TrackingItemResponse item;
        item.freePlayTime = (i * 37 % 11) * 240;
        item.coursesTime = (i * 53 % 7) * 420;
        item.timingAccuracy = (i % 10) / 10.0;
        item.dynamicConsistencyHands = (i * 3 % 10) / 10.0;
        item.dynamicConsistencyFeet = (i * 7 % 10) / 10.0;
        items.append(item);
    }
    response.intervals = items;
    return response;
}

void BM_MonthChartsFrame(benchmark::State& state)
{
    // March has 31 days, which matches the 31 intervals asked for below.
    const QDate start(2024, 3, 1);
    const TrackingResponse answer = answerOf(31);
    // The records are made once, outside the loop, so the frame's time holds painting only.
    const auto playtime = ActivityModel::playtimeOf(answer, ActivityType::month, start);
    const auto timing = ActivityModel::timingAccuracyOf(answer, ActivityType::month, start);
    const auto consistency = ActivityModel::dynamicConsistencyOf(answer, ActivityType::month, start);
    const QString language = QStringLiteral("en");
    // One image for the three charts, stacked at 180 each: 327 × 540.
    QImage image(QSize(int(kChartWidth), 180 * 3), QImage::Format_ARGB32_Premultiplied);
    // Mid-entrance: the elastic curve's value 0.3 s in.
    const double progress = 0.9;
    for (auto _ : state)
    {
        // Clears the last frame, which would otherwise remain under the new one.
        image.fill(Qt::white);
        QPainter painter(&image);
        ActivityPlaytimePainter(playtime, progress, ActivityType::month, language, std::nullopt)
            .paint(painter, QSizeF(kChartWidth, 180));
        // Translations add up: the second chart starts at 180 and, after the next call, the third
        // at 360. Each painter therefore draws as if from the origin.
        painter.translate(0, 180);
        ActivityTimingAccuracyPainter(timing, progress, language, ActivityType::month)
            .paint(painter, QSizeF(kChartWidth, 180));
        painter.translate(0, 180);
        ActivityDynamicConsistencyPainter(consistency, ActivityType::month, progress, language, std::nullopt)
            .paint(painter, QSizeF(kChartWidth, 180));
        // Ended before the pixels are handed over, so the frame is complete and its finishing is
        // timed as well.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_MonthChartsFrame)->Unit(benchmark::kMillisecond);

void BM_YearAnswerToRecords(benchmark::State& state)
{
    // Twelve intervals from 1 January, one per month. The answer is reused, so only the conversion
    // is timed.
    const TrackingResponse answer = answerOf(12);
    const QDate start(2024, 1, 1);
    for (auto _ : state)
    {
        auto playtime = ActivityModel::playtimeOf(answer, ActivityType::year, start);
        auto timing = ActivityModel::timingAccuracyOf(answer, ActivityType::year, start);
        auto consistency = ActivityModel::dynamicConsistencyOf(answer, ActivityType::year, start);
        // Without a use of the results the compiler could drop the conversions.
        benchmark::DoNotOptimize(playtime.constData());
        benchmark::DoNotOptimize(timing.constData());
        benchmark::DoNotOptimize(consistency.constData());
    }
}
BENCHMARK(BM_YearAnswerToRecords)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Offscreen is only the default: a platform already set in the environment wins. It is read as
    // the application object is built, so it must be set first.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    // The context the app's start would install.
    kadenzo::TestAppContext context;
    // Runs inside the lifetime of the application and the context, both of which live until `main`
    // returns.
    return kadenzo::bench::runGoogleBenchmarks(argc, argv);
}

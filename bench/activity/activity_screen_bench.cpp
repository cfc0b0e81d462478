// The activity page's week view: a week's answer (both kinds of play on
// every day, a streak and 20 rewards spread over the week) arriving at the
// model, made into the list (streak, play-time, timing and dynamics cards,
// seven circles, 20 reward rows) and painted once, offscreen, at the page's
// width, the drum heads on their mask as in the app. The answer comes from
// memory, so the figure is the UI thread's own work. Goal: 16 ms.
#include "models/provider/model_registry.h"
#include "models/state/activity_model.h"
#include "models/state/course_model.h"
#include "models/state/user_model.h"
#include "screens/activity/activity_screen.h"
#include "screens/activity/activity_widget.h"
#include "services/api/activity_api_service.h"
#include "services/api/api_client.h"
#include "services/clock/clock.h"
#include "support/google_benchmark.h"
#include "support/test_app_context.h"
#include "support/test_screen_factory.h"
#include "utils/context/app_context.h"
#include "widgets/activity/activity_list_widget.h"
#include "widgets/courses/drum_head_widget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

namespace
{

using namespace kadenzo;

TrackingAchievementResponse rewardOf(int index)
{
    TrackingAchievementResponse reward;
    reward.courseId = 4;
    reward.courseTitle = QStringLiteral("Rock Foundations");
    reward.chapterId = 10 + index;
    reward.chapterLevel = 1 + index % 8;
    reward.difficulty = QStringLiteral("Moderate");
    const char* types[] = {"EarnedTensionRods", "EarnedDrumKey", "EarnedTensionRods", "EarnedDrumHead"};
    reward.type = QString::fromLatin1(types[index % 4]);
    reward.earnedTensionRods = 1 + index % 4;
    reward.earnedDrumKeys = 1 + index % 3;
    return reward;
}

TrackingResponse weekAnswer()
{
    TrackingResponse response;
    response.overall.freePlayTime = 9000;
    response.overall.coursesTime = 4200;
    QList<TrackingItemResponse> days(7);
    for (int i = 0; i < 20; ++i)
    {
        auto& rewards = days[i % 7].achievements;
        if (!rewards)
        {
            rewards = QList<TrackingAchievementResponse>();
        }
        rewards->append(rewardOf(i));
    }
    for (int i = 0; i < 7; ++i)
    {
        days[i].freePlayTime = 300 + i * 240;
        days[i].coursesTime = (i % 3) * 600;
        days[i].timingAccuracy = 0.5 + i * 0.05;
        days[i].dynamicConsistencyHands = 0.6;
        days[i].dynamicConsistencyFeet = 0.4;
        days[i].totalNotes = 200;
    }
    response.intervals = days;
    TrackingStreakResponse streak;
    streak.currentStreak = 4;
    streak.longestStreak = 12;
    streak.weekStreak = {true, true, false, true, true, std::nullopt, std::nullopt};
    response.streakInfo = streak;
    return response;
}

// Answers every statistics request at once with the week.
class MemoryActivity : public ActivityApiService
{
public:
    explicit MemoryActivity(ApiClient& client) : ActivityApiService(client) {}
    QFuture<TrackingResponse> fetchActivityTracking(const QString&, const std::optional<QString>&,
                                                    std::int64_t, std::int64_t, bool, const QString&,
                                                    int) override
    {
        return QtFuture::makeReadyFuture(m_answer);
    }

private:
    TrackingResponse m_answer = weekAnswer();
};

void BM_WeekAnswerToFirstPaint(benchmark::State& state)
{
    ApiClient client{ApiConfiguration{}};
    MemoryActivity activity(client);
    ModelRegistry registry;
    registry.provide<UserModel>([] { return std::make_unique<UserModel>(); });
    registry.provide<CourseModel>([] { return std::make_unique<CourseModel>(); });
    ActivityModel::Dependencies dependencies;
    dependencies.activity = &activity;
    dependencies.timeZone = [] { return QtFuture::makeReadyFuture(QStringLiteral("Europe/Berlin")); };
    dependencies.languageCode = [] { return QStringLiteral("en"); };
    ActivityModel model(std::move(dependencies), std::nullopt, ActivityType::week);
    test::TestScreenFactory screens;
    ActivityScreen screen(registry, screens, &model, systemClock(), nullptr);
    screen.resize(420, 2400);
    screen.show();
    ActivityListWidget* list = screen.activity()->list();
    // The drum heads draw on the mask the tab shell loads at start.
    QFuture<QImage> mask = DrumHeadWidget::loadMask(list->devicePixelRatioF());
    while (!mask.isFinished())
    {
        QCoreApplication::processEvents();
    }
    if (DrumHeadWidget::keptMask(list->devicePixelRatioF()).isNull())
    {
        state.SkipWithError("the drum-head mask did not load");
        return;
    }
    QImage image(list->size(), QImage::Format_ARGB32_Premultiplied);
    std::int64_t rows = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        (void)model.typeChanged(ActivityType::week);
        state.ResumeTiming();
        while (!model.response())
        {
            QCoreApplication::processEvents();
        }
        // The new cards' show and layout, as before the first frame.
        QCoreApplication::processEvents();
        image.fill(Qt::white);
        list->widget()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
        rows = list->widget()->findChildren<QWidget*>(QStringLiteral("activityAchievementItem")).size();
    }
    state.counters["reward_rows"] = double(rows);
    state.counters["cards"] = double(list->cards().size());
}
BENCHMARK(BM_WeekAnswerToFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // The context the app's start would install.
    kadenzo::TestAppContext context;
    appContext().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // The runtime's layout beside the program.
    appContext().assetsPath = QCoreApplication::applicationDirPath() + QStringLiteral("/data/glintel_assets");
    return kadenzo::bench::runGoogleBenchmarks(argc, argv);
}

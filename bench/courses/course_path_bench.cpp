// A course page with 40 chapters, frame by frame, offscreen on the drawn
// assets (goal: every frame under 8 ms on one core):
// - scrolling: the chapter list moves 12 pixels a frame from the top to the
//   bottom and back, the whole window drawn each frame;
// - unlocking: the path of chapter 19 fills over a second and chapter 20
//   reveals itself, as after a performance that passed chapter 19; every
//   16 ms frame of the ticker, the whole window drawn.
// A frame is the ticker's step, the events it posts and the window's paint.
// Its cost is the process's CPU time (every thread), so work moved to other
// threads still counts; the mean, the 95th percentile and the slowest frame
// are printed per scenario.
//
//   kadenzo_course_path_bench [--smoke] [--ratio=1|2] [--rounds=N] [--only=scroll|unlock]
// --ratio sets the display's device-pixel ratio (2 by default); --only runs
// one scenario (for a profiler).
#include "models/provider/model_registry.h"
#include "models/state/course_model.h"
#include "models/state/sample_model.h"
#include "models/state/song_loading_model.h"
#include "models/state/tab_bar_model.h"
#include "models/state/user_model.h"
#include "screens/courses/course_detail_screen.h"
#include "services/storage/preferences.h"
#include "support/manual_clock.h"
#include "support/manual_frame_ticker.h"
#include "support/smoke.h"
#include "support/test_app_context.h"
#include "utils/context/app_context.h"
#include "widgets/courses/chapter_item_widget.h"
#include "widgets/courses/drum_head_widget.h"
#include "widgets/navigation/navigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace
{

using namespace kadenzo;

constexpr int kChapters = 40;
constexpr int kFrameMs = 16;
constexpr int kScrollStep = 12;
// The chapter whose path fills; the next one reveals itself.
constexpr int kMarker = 19;
constexpr double kGoalMs = 8.0;

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

bool runUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done();
}

Course benchCourse()
{
    Course course;
    course.id = 1;
    course.level = 1;
    course.title = QStringLiteral("Rock Foundations");
    course.description =
        QStringLiteral("Forty songs from the first groove to the last fill, one chapter at a "
                       "time: play each at basic and moderate to earn its tension rods.");
    course.chapterCount = kChapters;
    course.earnedTensionRods = 6 * kMarker;
    return course;
}

// Chapters before `passed` have all six rods; the rest none.
QList<Chapter> benchChapters(int passed)
{
    QList<Chapter> chapters;
    for (int i = 0; i < kChapters; ++i)
    {
        Chapter chapter;
        chapter.id = 100 + i;
        chapter.courseId = 1;
        chapter.level = i;
        chapter.title = QStringLiteral("Chapter %1: steady eighths and a fill").arg(i + 1);
        chapter.songTitle = QStringLiteral("Song %1").arg(i + 1);
        chapter.artist = QStringLiteral("The Test Band");
        chapter.bpm = 90 + i;
        chapter.earnedBasicTensionRods = i < passed ? 3 : 0;
        chapter.earnedModerateTensionRods = i < passed ? 3 : 0;
        chapters.append(chapter);
    }
    return chapters;
}

struct Figures
{
    std::vector<double> frames;

    void add(double ms) { frames.push_back(ms); }
    bool sane() const
    {
        return !frames.empty() && std::all_of(frames.begin(), frames.end(),
                                              [](double ms) { return std::isfinite(ms) && ms >= 0.0; });
    }
    void print(const char* name) const
    {
        std::vector<double> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0.0;
        for (double ms : sorted)
        {
            sum += ms;
        }
        const double mean = sorted.empty() ? 0.0 : sum / double(sorted.size());
        const double p95 = sorted.empty() ? 0.0 : sorted[std::size_t(double(sorted.size() - 1) * 0.95)];
        const double slowest = sorted.empty() ? 0.0 : sorted.back();
        const auto over =
            std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms >= kGoalMs; });
        std::printf("%-10s %5zu frames  mean %6.2f ms  p95 %6.2f ms  max %6.2f ms  over %.0f ms: %ld\n", name,
                    sorted.size(), mean, p95, slowest, kGoalMs, long(over));
    }
};

// The page on a root navigator of a phone-sized window, its models, a
// manual clock and ticker, and the canvas the window is drawn into.
class Page
{
public:
    Page(Preferences& preferences, double ratio, int passed) : m_ticker(m_clock)
    {
        m_models.provide<CourseModel>([&preferences] { return std::make_unique<CourseModel>(&preferences); });
        m_models.provide<TabBarModel>([] { return std::make_unique<TabBarModel>(); });
        m_models.provide<UserModel>([] { return std::make_unique<UserModel>(); });
        m_models.provide<SongLoadingModel>([] { return std::make_unique<SongLoadingModel>(); });
        m_models.provide<SampleModel>([] { return std::make_unique<SampleModel>(); });
        appContext().models = &m_models;
        courses()->updateCourses({benchCourse()});
        courses()->updateChapters(benchChapters(passed));

        m_root = std::make_unique<Navigator>(new QLabel(QStringLiteral("Tabs")));
        m_root->resize(430, 900);
        m_root->show();
        appContext().applicationKey = m_root.get();
        CourseDetailScreen::Services services;
        services.models = &m_models;
        services.preferences = &preferences;
        services.clock = &m_clock;
        services.ticker = &m_ticker;
        services.showReward = [](QWidget*, const EarnedAchievement&, std::function<void()> closed)
        {
            closed();
            return true;
        };
        m_page = new CourseDetailScreen(benchCourse(), {}, std::nullopt, std::nullopt, services);
        PushOptions options;
        options.animated = false;
        m_root->push(m_page, options);
        runUntil([] { return false; }, 50); // laid out and shown
        m_canvas = QImage(m_root->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        m_canvas.setDevicePixelRatio(ratio);
        m_canvas.fill(Qt::white);
        frame(); // the caches a first frame fills
    }
    ~Page()
    {
        m_root.reset();
        appContext().applicationKey = nullptr;
        appContext().models = nullptr;
    }

    CourseModel* courses() { return m_models.get<CourseModel>(); }
    CourseDetailScreen* page() const { return m_page; }
    QScrollBar* scrollBar() const { return m_page->scrollArea()->verticalScrollBar(); }
    test::ManualFrameTicker& ticker() { return m_ticker; }

    // One frame: `step` (the scroll or the ticker's 16 ms), the events it
    // posted, the window drawn. Its process CPU time in ms.
    double frame(const std::function<void()>& step = {})
    {
        const double start = processCpuMs();
        if (step)
        {
            step();
        }
        QCoreApplication::sendPostedEvents();
        // The window fills its own background, as into its backing store.
        m_root->render(&m_canvas);
        return processCpuMs() - start;
    }

private:
    ModelRegistry m_models;
    test::ManualClock m_clock;
    test::ManualFrameTicker m_ticker;
    std::unique_ptr<Navigator> m_root;
    CourseDetailScreen* m_page = nullptr;
    QImage m_canvas;
};

// Down the whole list and back up, 12 pixels a frame.
bool scroll(Page& page, Figures& figures, bool smoke)
{
    QScrollBar* bar = page.scrollBar();
    const int bottom = bar->maximum();
    if (bottom < kChapters * CourseDetailScreen::kRowHeight / 2)
    {
        std::fprintf(stderr, "the list is %d pixels long: the chapters are not there\n", bottom);
        return false;
    }
    const int frames = smoke ? 10 : 2 * (bottom / kScrollStep);
    int position = 0;
    int direction = kScrollStep;
    for (int i = 0; i < frames; ++i)
    {
        if (position + direction > bottom || position + direction < 0)
        {
            direction = -direction;
        }
        position += direction;
        figures.add(page.frame(
            [&]
            {
                bar->setValue(position);
                page.ticker().advance(kFrameMs);
            }));
    }
    return true;
}

// The reward sequence's last step on chapter `kMarker`, then the fill and
// the reveal frame by frame until both have run.
bool unlock(Page& page, Figures& figures, bool smoke)
{
    page.scrollBar()->setValue(page.page()->offsetOf(kMarker));
    CourseModel* model = page.courses();
    model->setSelectedChapter(model->chapters().at(kMarker));
    model->setSelectedChapterIndex(kMarker);
    model->setSelectedLevel(ChapterLevel::moderate);
    model->earnedChapter();
    model->songEnded();
    page.ticker().advance(CourseDetailScreen::kRewardDelayMs);
    QCoreApplication::sendPostedEvents();
    if (page.page()->unlockPathIndex() != kMarker)
    {
        std::fprintf(stderr, "the path was not marked at chapter %d\n", kMarker);
        return false;
    }
    ChapterItemWidget* filling = page.page()->rows()[kMarker];
    ChapterItemWidget* revealing = page.page()->rows()[kMarker + 1];
    const auto done = [&]
    {
        const std::optional<double> reveal = revealing->unlockProgress();
        return filling->pathProgress() >= 1.0 && reveal && *reveal >= 1.0;
    };
    const int limit = smoke ? 10 : 200;
    for (int i = 0; i < limit && (smoke || !done()); ++i)
    {
        figures.add(page.frame([&] { page.ticker().advance(kFrameMs); }));
    }
    if (!smoke && !done())
    {
        std::fprintf(stderr, "the path did not fill to chapter %d\n", kMarker + 1);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = kadenzo::bench::takeSmokeFlag(argc, argv);
    double ratio = 2.0;
    int rounds = 3;
    QByteArray only;
    for (int i = 1; i < argc; ++i)
    {
        const QByteArray argument(argv[i]);
        if (argument.startsWith("--ratio="))
        {
            ratio = argument.mid(8).toDouble();
        }
        else if (argument.startsWith("--rounds="))
        {
            rounds = std::max(1, argument.mid(9).toInt());
        }
        else if (argument.startsWith("--only="))
        {
            only = argument.mid(7);
        }
        else
        {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 1;
        }
    }
    if (ratio != 1.0 && ratio != 2.0)
    {
        std::fprintf(stderr, "--ratio is 1 or 2\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", ratio == 2.0 ? "2" : "1");
    QApplication application(argc, argv);
    // The context the app's start would install.
    kadenzo::TestAppContext context;
    appContext().assetsPath = QString::fromUtf8(KADENZO_BENCH_ASSET_DIR);
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("preferences.json")));
    preferences.setBool(CourseDetailScreen::kShowedCourse, true);

    QFuture<QImage> mask = DrumHeadWidget::loadMask(ratio);
    if (!runUntil([&mask] { return mask.isFinished(); }, 10000) || DrumHeadWidget::keptMask(ratio).isNull())
    {
        std::fprintf(stderr, "the drum-head mask did not load\n");
        return 1;
    }

    Figures scrolling;
    Figures unlocking;
    bool ok = true;
    if (smoke)
    {
        rounds = 1;
    }
    for (int round = 0; round < rounds && ok; ++round)
    {
        if (only != "unlock")
        {
            Page page(preferences, ratio, kMarker);
            ok = scroll(page, scrolling, smoke);
        }
        if (ok && only != "scroll")
        {
            // Chapter kMarker just passed: its moderate rods came in.
            Page page(preferences, ratio, kMarker + 1);
            ok = unlock(page, unlocking, smoke);
        }
    }
    if (!ok)
    {
        return 1;
    }
    std::printf("course page, %d chapters, ratio %.0f, goal under %.0f ms a frame\n", kChapters, ratio,
                kGoalMs);
    if (only != "unlock")
    {
        scrolling.print("scrolling");
    }
    if (only != "scroll")
    {
        unlocking.print("unlocking");
    }
    if (smoke)
    {
        const bool sane = (only == "unlock" || scrolling.sane()) && (only == "scroll" || unlocking.sane());
        return kadenzo::bench::smokeCheck(sane, "frames measured") ? 0 : 1;
    }
    return 0;
}

// The course chapters' drum heads, one frame each, offscreen on the drawn
// assets and the decoded rod animations:
// - the reward screen's 375 x 282 head at device-pixel ratio 2, its eight
//   rods playing in (the moment most of them run) over earned cover art;
// - ten 168 x 107 chapter-path heads unlocking together: every frame hands
//   each head its next unlock progress (a rebuild) and paints all ten, at
//   ratio 1 and 2.
// Every tick of a head's controllers repaints it whole, so a frame is one
// full paint.
//
//   kadenzo_drum_head_bench [--smoke] [--save-frames=DIR | --compare-frames=DIR]
// --save-frames writes a few frames of each kind as PNGs; --compare-frames
// checks that this build draws those same pixels (after a change meant to
// draw nothing new).
#include "models/state/animated_image_model.h"
#include "support/google_benchmark.h"
#include "support/manual_clock.h"
#include "support/manual_frame_ticker.h"
#include "support/test_app_context.h"
#include "utils/context/app_context.h"
#include "widgets/courses/drum_head_widget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace
{

using namespace kadenzo;

constexpr int kPathHeads = 10;
// One frame of a 60 Hz display along a one-second unlock.
constexpr double kUnlockStep = 1.0 / 60.0;

// A drum head on a display of the ratio the benchmark sets.
class RatioDrumHead : public DrumHeadWidget
{
public:
    RatioDrumHead(const DrumHeadConfig& config, double ratio, QWidget* parent, Clock* clock,
                  FrameTicker* ticker, AnimatedImageModel* animations)
        : DrumHeadWidget(config, parent, clock, ticker, animations), m_ratio(ratio)
    {
    }

protected:
    double displayRatio() const override { return m_ratio; }

private:
    double m_ratio;
};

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

AnimatedImageModel* g_animations = nullptr;

// The mask in the bucket of `ratio`.
bool loadMask(double ratio)
{
    QFuture<QImage> done = DrumHeadWidget::loadMask(ratio);
    return runUntil([&done] { return done.isFinished(); }, 10000) &&
           !DrumHeadWidget::keptMask(ratio).isNull();
}

// The reward screen's head, its eight new rods 600 ms into their runs:
// the first has ended on its last frame, the last is about to start.
struct RewardHead
{
    test::ManualClock clock;
    test::ManualFrameTicker ticker{clock};
    std::unique_ptr<RatioDrumHead> head;
    QImage canvas;

    RewardHead()
    {
        DrumHeadConfig config;
        config.width = 375;
        config.height = 282;
        config.newTensionRods = 8;
        config.earnedTensionRods = 0;
        config.coverArt = QStringLiteral("https://api.example.invalid/chapters/7/cover.jpg");
        config.earnedDrumHead = true;
        head = std::make_unique<RatioDrumHead>(config, 2.0, nullptr, &clock, &ticker, g_animations);
        head->resize(head->sizeHint());
        canvas = QImage(head->size() * 2, QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(2);
        ticker.advance(600);
    }

    void paint()
    {
        canvas.fill(Qt::transparent);
        head->render(&canvas);
    }
};

// Ten path heads of locked chapters with a few rods each, unlocking at once.
struct PathHeads
{
    test::ManualClock clock;
    test::ManualFrameTicker ticker{clock};
    QWidget page;
    std::vector<RatioDrumHead*> heads;
    QImage canvas;
    double progress = 0.0;

    explicit PathHeads(double ratio)
    {
        for (int i = 0; i < kPathHeads; ++i)
        {
            auto* head = new RatioDrumHead(configAt(i, 0.0), ratio, &page, &clock, &ticker, g_animations);
            head->resize(head->sizeHint());
            head->move((i % 2) * head->width(), (i / 2) * head->height());
            heads.push_back(head);
        }
        page.resize(heads.front()->width() * 2, heads.front()->height() * (kPathHeads + 1) / 2);
        canvas = QImage(page.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(ratio);
        ticker.advance(2500); // the fill has settled
    }

    static DrumHeadConfig configAt(int index, double p)
    {
        DrumHeadConfig config;
        config.width = 168;
        config.height = 107;
        config.earnedTensionRods = index % 5;
        config.coverArt = QStringLiteral("https://api.example.invalid/chapters/%1/cover.jpg").arg(index);
        config.locked = true;
        config.unlockProgress = p;
        return config;
    }

    // The next frame of the unlock, from p = 0 up to 1 and again.
    void paintNext()
    {
        progress += kUnlockStep;
        if (progress > 1.0)
        {
            progress = 0.0;
        }
        for (int i = 0; i < kPathHeads; ++i)
        {
            heads[std::size_t(i)]->setConfig(configAt(i, progress));
        }
        canvas.fill(Qt::transparent);
        page.render(&canvas);
    }
};

void BM_RewardHeadFrame(benchmark::State& state)
{
    if (!loadMask(2.0))
    {
        state.SkipWithError("the drum-head mask did not load");
        return;
    }
    RewardHead reward;
    reward.paint(); // the layers kept between frames are built
    for (auto _ : state)
    {
        reward.paint();
        benchmark::DoNotOptimize(reward.canvas.constBits());
    }
}
BENCHMARK(BM_RewardHeadFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_UnlockingPathHeadsFrame(benchmark::State& state)
{
    const double ratio = double(state.range(0));
    if (!loadMask(ratio))
    {
        state.SkipWithError("the drum-head mask did not load");
        return;
    }
    PathHeads path(ratio);
    path.paintNext();
    for (auto _ : state)
    {
        path.paintNext();
        benchmark::DoNotOptimize(path.canvas.constBits());
    }
}
BENCHMARK(BM_UnlockingPathHeadsFrame)->Arg(1)->Arg(2)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Writes or compares a few frames of both kinds. 0 when all match (or were
// written).
int saveOrCompareFrames(const QString& folder, bool compare)
{
    QDir().mkpath(folder);
    int mismatches = 0;
    const auto check = [&](const QImage& frame, const QString& name)
    {
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!compare)
        {
            if (!frame.save(path))
            {
                std::fprintf(stderr, "could not write %s\n", qPrintable(path));
                ++mismatches;
            }
            return;
        }
        const QImage before = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage now = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (before.size() != now.size())
        {
            std::fprintf(stderr, "%s: another size\n", qPrintable(name));
            ++mismatches;
            return;
        }
        int differing = 0;
        int largest = 0;
        QRect where;
        for (int y = 0; y < now.height(); ++y)
        {
            for (int x = 0; x < now.width(); ++x)
            {
                const QRgb a = before.pixel(x, y);
                const QRgb b = now.pixel(x, y);
                if (a != b)
                {
                    ++differing;
                    where |= QRect(x, y, 1, 1);
                    for (int shift : {0, 8, 16, 24})
                    {
                        largest =
                            std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
                    }
                }
            }
        }
        if (differing != 0)
        {
            std::fprintf(stderr, "%s: %d pixels differ, by up to %d, within (%d, %d) %d x %d\n",
                         qPrintable(name), differing, largest, where.x(), where.y(), where.width(),
                         where.height());
            ++mismatches;
        }
    };
    if (!loadMask(2.0))
    {
        std::fprintf(stderr, "the drum-head mask did not load\n");
        return 1;
    }
    {
        RewardHead reward;
        for (int frame = 0; frame < 3; ++frame)
        {
            reward.paint();
            check(reward.canvas, QStringLiteral("reward-%1").arg(frame));
            reward.ticker.advance(50);
        }
    }
    for (const int ratio : {1, 2})
    {
        if (!loadMask(ratio))
        {
            std::fprintf(stderr, "the drum-head mask did not load\n");
            return 1;
        }
        PathHeads path(ratio);
        for (int frame = 0; frame < 60; ++frame)
        {
            path.paintNext();
            if (frame % 15 == 7)
            {
                check(path.canvas, QStringLiteral("path-%1x-%2").arg(ratio).arg(frame));
            }
        }
    }
    std::printf("%s\n",
                mismatches == 0 ? (compare ? "the frames match" : "frames written") : "frames differ");
    return mismatches == 0 ? 0 : 1;
}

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
    appContext().assetsPath = QString::fromUtf8(KADENZO_BENCH_ASSET_DIR);
    AnimatedImageModel animations;
    QFuture<void> decoded = animations.loadAnimatedModels(appContext().assetsPath);
    if (!runUntil([&decoded] { return decoded.isFinished(); }, 30000) ||
        animations.courseRodAnimations().size() != DrumHeadWidget::kRods)
    {
        std::fprintf(stderr, "the rod animations were not decoded\n");
        return 1;
    }
    g_animations = &animations;
    for (int i = 1; i < argc; ++i)
    {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QStringLiteral("--save-frames=")))
        {
            return saveOrCompareFrames(argument.mid(14), false);
        }
        if (argument.startsWith(QStringLiteral("--compare-frames=")))
        {
            return saveOrCompareFrames(argument.mid(17), true);
        }
    }
    return kadenzo::bench::runGoogleBenchmarks(argc, argv);
}

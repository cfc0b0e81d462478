// The sensor set's pictures repainted: the haptics knob (105 × 105, goal
// 1 ms a repaint) at the ratios 1 and 2 while its value turns, a battery
// glyph while charging, and one frame of the battery page's Lottie
// animation at the page's size (375 wide in a window at least 800 high) at
// the ratio 2 (goal 8 ms), each frame a new one as the opening runs.
// `--smoke`: one repaint of each.
#include "support/smoke.h"
#include "support/test_app_context.h"
#include "utils/images/lottie_animation.h"
#include "widgets/hardware/battery_image.h"
#include "widgets/hardware/haptics_knob.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
struct Figures
{
    double median;
    double p95;
    double max;
};

Figures measure(int runs, const std::function<void(int)>& paint)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
    {
        QElapsedTimer timer;
        timer.start();
        paint(run);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 95 / 100], times.back()};
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool smoke = kadenzo::bench::takeSmokeFlag(argc, argv);
    QGuiApplication application(argc, argv);
    // The context the app's start would install.
    kadenzo::TestAppContext context;
    const int runs = smoke ? 1 : 500;
    bool sane = true;
    for (double ratio : {1.0, 2.0})
    {
        const double side = kadenzo::HapticsKnobPainter::kSide;
        QImage image(QSize(int(side * ratio), int(side * ratio)), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        const Figures knob =
            measure(runs,
                    [&](int run)
                    {
                        image.fill(Qt::transparent);
                        QPainter painter(&image);
                        // A turn from off to high and back, as the knob's ticks go.
                        const double value = 0.75 * std::abs(((run % 60) - 30) / 30.0);
                        kadenzo::HapticsKnobPainter(value).paint(painter, QSizeF(side, side));
                    });
        std::printf(
            "haptics knob at ratio %.0f: repaint median %.3f ms, p95 %.3f ms, max %.3f ms (goal 1 ms)\n",
            ratio, knob.median, knob.p95, knob.max);
        sane = kadenzo::bench::smokeCheck(knob.median > 0.0, "a knob repaint took no time") && sane;
    }
    QImage glyph(QSize(28 * 2, 24 * 2), QImage::Format_ARGB32_Premultiplied);
    glyph.setDevicePixelRatio(2.0);
    const Figures battery = measure(runs,
                                    [&](int run)
                                    {
                                        glyph.fill(Qt::transparent);
                                        QPainter painter(&glyph);
                                        painter.translate(0, 4);
                                        kadenzo::BatteryPainter((run % 101) / 100.0, run % 2 == 0)
                                            .paint(painter, kadenzo::BatteryPainter::kSize);
                                    });
    std::printf("battery glyph at ratio 2: repaint median %.3f ms, p95 %.3f ms, max %.3f ms\n",
                battery.median, battery.p95, battery.max);
    sane = kadenzo::bench::smokeCheck(battery.median > 0.0, "a glyph repaint took no time") && sane;

    const auto animation = kadenzo::LottieAnimation::fromArchive(
        QStringLiteral(KADENZO_BENCH_ASSET_DIR "/assets/images/hardware/volantix-battery.zip"));
    if (!kadenzo::bench::smokeCheck(animation != nullptr, "the battery animation did not load"))
    {
        return 1;
    }
    // The page's box: 412 × 856 scaled by 375 / 412, at ratio 2.
    const QSize pixels(375 * 2, int(std::ceil(856 * 375.0 / 412.0)) * 2);
    QImage frame;
    std::size_t paintedBytes = 0;
    const Figures lottie = measure(smoke ? 1 : 300,
                                   [&](int run)
                                   {
                                       const double position = (run % 103) / 102.0;
                                       animation->renderInto(animation->frameAtPos(position), pixels, frame);
                                       paintedBytes += std::size_t(frame.sizeInBytes());
                                   });
    std::printf("battery animation frame %dx%d px (ratio 2): median %.3f ms, p95 %.3f ms, max %.3f ms "
                "(goal 8 ms)\n",
                pixels.width(), pixels.height(), lottie.median, lottie.p95, lottie.max);
    sane =
        kadenzo::bench::smokeCheck(lottie.median > 0.0 && paintedBytes > 0, "no animation frame was drawn") &&
        sane;
    return smoke && !sane ? 1 : 0;
}

// The sensor set's pictures repainted: the haptics knob (105 × 105, goal
// 1 ms a repaint) at the ratios 1 and 2 while its value turns, and a
// battery glyph while charging. `--smoke`: one repaint of each.
#include "support/smoke.h"
#include "widgets/hardware/battery_image.h"
#include "widgets/hardware/haptics_knob.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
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
    return smoke && !sane ? 1 : 0;
}

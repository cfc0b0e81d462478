// The second-generation set's hub, which animates without pause while the
// device list shows it: one hub frame (the floating animation at the
// frame's size at the ratio 2, with the markers) painted into an image
// (goal 8 ms on one core), each frame a new one as the loop runs, and the
// CPU time an offscreen hub takes per second of wall time while it floats.
// `--smoke`: one frame, and a tenth of a second of floating.
#include "support/smoke.h"
#include "support/test_app_context.h"

#include "models/provider/model_registry.h"
#include "screens/connection/volantix_2_config_screen.h"
#include "services/clock/animation_controller.h"
#include "utils/context/app_context.h"
#include "widgets/canvas/lottie_view.h"
#include "widgets/hardware/sensor_set_frame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool smoke = kadenzo::bench::takeSmokeFlag(argc, argv);
    QApplication application(argc, argv);
    // The context the app's start would install.
    kadenzo::TestAppContext context;
    kadenzo::appContext().assetsPath = QString::fromUtf8(KADENZO_BENCH_ASSET_DIR);

    kadenzo::ModelRegistry models;
    models.setRootUiExists(true);
    QWidget window;
    window.resize(412, 800);
    auto* hub = new kadenzo::Volantix2ConfigScreen(models, &window, &window);
    hub->resize(window.size());
    window.show();
    if (!kadenzo::bench::smokeCheck(QTest::qWaitFor([hub] { return !hub->isLoading(); }, 10000),
                                    "the floating animation did not load"))
    {
        return 1;
    }

    // One frame of the hub's picture area at ratio 2: the animation's frame
    // at its value, the markers over it.
    QWidget* picture = hub->picture();
    QImage image(picture->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2.0);
    kadenzo::LottieView* view = picture->findChild<kadenzo::LottieView*>();
    const int runs = smoke ? 1 : 300;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
    {
        view->setController(nullptr);
        view->setPosition((run % 103) / 102.0);
        QElapsedTimer timer;
        timer.start();
        // The new animation frame at the device's pixels, then the picture
        // with its markers drawn over it.
        view->renderFrame(2.0);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        picture->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("hub frame %dx%d px (ratio 2, with markers): median %.3f ms, p95 %.3f ms, max %.3f ms "
                "(goal 8 ms)\n",
                image.width(), image.height(), times[times.size() / 2], times[times.size() * 95 / 100],
                times.back());
    bool sane = kadenzo::bench::smokeCheck(times.front() > 0.0, "a hub frame took no time");

    // Floating idle on the app's frame ticker: CPU time per wall second.
    view->setController(const_cast<kadenzo::AnimationController*>(&hub->controller()));
    const int wallMs = smoke ? 100 : 5000;
    const double cpuBefore = processCpuMs();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(wallMs, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpuMs = processCpuMs() - cpuBefore;
    std::printf("idle hub: %.1f ms CPU per second over %.1f s\n", cpuMs * 1000.0 / double(wall.elapsed()),
                wall.elapsed() / 1000.0);
    sane = kadenzo::bench::smokeCheck(cpuMs > 0.0, "the floating hub took no CPU time") && sane;
    return smoke && !sane ? 1 : 0;
}

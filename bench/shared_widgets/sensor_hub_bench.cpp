// The second-generation set's hub, which animates without pause while the
// device list shows it: one hub frame (the floating animation at the
// frame's size at the ratio 2, with the markers) painted into an image
// (goal 8 ms on one core), each frame a new one as the loop runs, and the
// CPU time the hub takes per second of wall time while it floats in the
// scaled canvas as the program draws it (its picture by a surface of its
// own over the canvas's viewport), with the canvas's and the surface's
// frames per second and the memory its kept frames take. Offscreen unless
// QT_QPA_PLATFORM names another platform (xcb on an X server: the
// program's way to the screen, where the surface is a native window that
// keeps the frames it showed on the server: it says what it sent there
// and the server memory they take).
// `--smoke`: one frame, and a tenth of a second of floating.
#include "support/smoke.h"
#include "support/test_app_context.h"

#include "models/provider/model_registry.h"
#include "screens/connection/volantix_2_config_screen.h"
#include "services/clock/animation_controller.h"
#include "utils/context/app_context.h"
#include "utils/images/lottie_animation.h"
#include "utils/images/lottie_frame_store.h"
#include "widgets/canvas/direct_canvas_surface.h"
#include "widgets/canvas/lottie_view.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/canvas/xcb_surface_window.h"
#include "widgets/hardware/position_indicator.h"
#include "widgets/hardware/sensor_set_frame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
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

// Counts the paints that reach a widget, and the pixels they cover.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }

    int paints() const { return m_paints; }
    double meanArea() const { return m_paints > 0 ? double(m_area) / m_paints : 0.0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
        {
            ++m_paints;
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
            {
                m_area += qint64(rect.width()) * rect.height();
            }
        }
        return false;
    }

private:
    QWidget* m_widget;
    int m_paints = 0;
    qint64 m_area = 0;
};
} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const bool smoke = kadenzo::bench::takeSmokeFlag(argc, argv);
    QApplication application(argc, argv);
    // The context the app's start would install.
    kadenzo::TestAppContext context;
    kadenzo::appContext().assetsPath = QString::fromUtf8(KADENZO_BENCH_ASSET_DIR);

    kadenzo::ModelRegistry models;
    models.setRootUiExists(true);
    // The device list's place for it in the window, as the program lays it out.
    kadenzo::ScaledCanvas canvas;
    auto* root = new QWidget();
    canvas.setRoot(root);
    canvas.resize(412, 800);
    auto* hub = new kadenzo::Volantix2ConfigScreen(models, root, root);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(hub);
    canvas.show();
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

    // Floating idle on the app's frame ticker: CPU time per wall second,
    // once the loop has drawn each frame.
    view->setController(const_cast<kadenzo::AnimationController*>(&hub->controller()));
    if (!smoke)
    {
        // The loop there and back ends when the run forward has completed
        // and the run back has come to its start again.
        int turns = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&hub->controller(), &kadenzo::AnimationController::statusChanged,
                             [&turns](kadenzo::AnimationController::Status status)
                             {
                                 if (status == kadenzo::AnimationController::Status::completed ||
                                     status == kadenzo::AnimationController::Status::dismissed)
                                 {
                                     ++turns;
                                 }
                             });
        if (!QTest::qWaitFor([&turns] { return turns >= 2; },
                             8 * kadenzo::Volantix2ConfigScreen::kFloatingMs))
        {
            std::printf("the floating loop did not go there and back\n");
        }
        QObject::disconnect(counting);
        // Frames the first loop skipped while it rendered others come on a
        // later one: at rest, every frame is kept.
        const int frames = view->animation()->frameCount();
        // On an X server the picture surface keeps each frame it has shown.
        const kadenzo::DirectCanvasSurface* surface = hub->pictureSurface();
        if (!QTest::qWaitFor(
                [view, frames, surface]
                {
                    const kadenzo::XcbSurfaceWindow* native = surface->nativeWindow();
                    return view->frameStore() && view->frameStore()->renderedFrames() >= frames &&
                           (native == nullptr || native->keptFrames() >= frames);
                },
                8 * kadenzo::Volantix2ConfigScreen::kFloatingMs))
        {
            std::printf("the floating loop did not show every frame\n");
        }
    }
    PaintCounter canvasPaints(canvas.viewport());
    PaintCounter viewPaints(view);
    PaintCounter markerPaints(hub->positionIndicator(0));
    PaintCounter surfacePaints(hub->pictureSurface());
    const int wallMs = smoke ? 100 : 5000;
    const kadenzo::XcbSurfaceWindow* nativeBefore = hub->pictureSurface()->nativeWindow();
    std::int64_t putsBefore = nativeBefore ? nativeBefore->putRequests() : 0;
    std::int64_t bytesBefore = nativeBefore ? nativeBefore->putBytes() : 0;
    std::int64_t copiesBefore = nativeBefore ? nativeBefore->copyRequests() : 0;
    int dropsBefore = nativeBefore ? nativeBefore->drops() : 0;
    const double cpuBefore = processCpuMs();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(wallMs, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpuMs = processCpuMs() - cpuBefore;
    const double seconds = wall.elapsed() / 1000.0;
    std::printf("idle hub: %.1f ms CPU per second over %.1f s (goal 10 ms); %.1f canvas frames, %.1f "
                "animation and %.1f marker paints per second, %.0f px repainted per canvas frame; %.1f "
                "picture surface paints per second, %.0f px each\n",
                cpuMs / seconds, seconds, canvasPaints.paints() / seconds, viewPaints.paints() / seconds,
                markerPaints.paints() / seconds, canvasPaints.meanArea(), surfacePaints.paints() / seconds,
                surfacePaints.meanArea());
    // The native window, made (or made anew) meanwhile, counted from its start.
    const kadenzo::XcbSurfaceWindow* native = hub->pictureSurface()->nativeWindow();
    if (native != nativeBefore)
    {
        putsBefore = bytesBefore = copiesBefore = 0;
        dropsBefore = 0;
    }
    if (native)
    {
        std::printf(
            "picture surface: a native window on the X server; %.1f image puts (%.0f kB), %.1f copies "
            "and %.1f drops of the kept frames a second; %d frames kept there, %.1f MB\n",
            (native->putRequests() - putsBefore) / seconds,
            (native->putBytes() - bytesBefore) / seconds / 1024.0,
            (native->copyRequests() - copiesBefore) / seconds, (native->drops() - dropsBefore) / seconds,
            native->keptFrames(), double(native->keptBytes()) / (1024.0 * 1024.0));
    }
    else
    {
        std::printf("picture surface: %s\n", hub->pictureSurface()->isDrawing()
                                                 ? "a widget over the canvas's viewport"
                                                 : "none drawing (the canvas draws the picture)");
    }
    if (const kadenzo::LottieFrameStore* store = view->frameStore())
    {
        std::printf("kept frames: %d of %d rendered at %dx%d px, %.1f MB\n", store->keptFrames(),
                    store->renderedFrames(), store->pixels().width(), store->pixels().height(),
                    double(store->byteCount()) / (1024.0 * 1024.0));
    }
    sane = kadenzo::bench::smokeCheck(cpuMs > 0.0, "the floating hub took no CPU time") && sane;
    return smoke && !sane ? 1 : 0;
}

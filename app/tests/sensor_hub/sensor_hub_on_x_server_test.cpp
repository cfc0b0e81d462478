// The hub's picture on an X server, where its surface draws into a native
// window of its own that keeps the frames it has shown on the server: what
// the server shows there is what the canvas draws (read back from the
// server, pixel for pixel), a frame shown again goes out as copies on the
// server with no pixels sent, anything else changing beneath it is drawn
// afresh, and the window gives way to what covers the picture, follows the
// canvas's size and goes with the page.
#include "support/manual_clock.h"
#include "support/manual_frame_ticker.h"
#include "support/wait.h"

#include "models/provider/model_registry.h"
#include "screens/connection/volantix_2_config_screen.h"
#include "services/clock/animation_controller.h"
#include "utils/geometry/whole_pixels.h"
#include "utils/images/lottie_animation.h"
#include "utils/images/lottie_frame_store.h"
#include "widgets/canvas/direct_canvas_surface.h"
#include "widgets/canvas/lottie_view.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/canvas/xcb_surface_window.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/hardware/position_indicator.h"
#include "widgets/hardware/sensor_set_frame.h"
#include "widgets/navigation/navigator.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// What the X server shows of `window` on `area` (window coordinates): the
// window with the windows inside it, read back from the server after
// every request sent before.
QImage shownOnServer(const QWidget* window, const QRect& area)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const xcb_get_image_cookie_t cookie = xcb_get_image(
        connection, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window->winId()), std::int16_t(area.x()),
        std::int16_t(area.y()), std::uint16_t(area.width()), std::uint16_t(area.height()), ~0U);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection, cookie, nullptr), &std::free);
    if (!reply || xcb_get_image_data_length(reply.get()) != area.width() * area.height() * 4)
    {
        return {};
    }
    QImage image(xcb_get_image_data(reply.get()), area.width(), area.height(), area.width() * 4,
                 QImage::Format_RGB32);
    image = image.copy();
    // The byte beyond a depth of 24 is the server's: opaque, as the canvas's.
    for (int y = 0; y < image.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            line[x] |= 0xFF000000;
        }
    }
    return image;
}

// Counts the paints that reach a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }

    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
        {
            ++m_paints;
        }
        return false;
    }

private:
    QWidget* m_widget;
    int m_paints = 0;
};

class SensorHubOnXServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        models.setRootUiExists(true);
        navigator = new Navigator(new QWidget());
        canvas.setRoot(navigator);
        canvas.resize(412, 800);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
        hub = new Volantix2ConfigScreen(models, navigator, nullptr, &ticker, &clock);
        PushOptions options;
        options.animated = false;
        navigator->push(hub, options);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !hub->isLoading(); }, 10000));
        surface = hub->pictureSurface();
        ASSERT_TRUE(drawsAgain());
    }

    // Runs `ms` of frames one by one, flushing the events between.
    void run(int ms)
    {
        for (int step = 0; step < ms; step += 10)
        {
            ticker.advance(std::min(10, ms - step));
            QCoreApplication::processEvents();
        }
    }

    // The markers fade in on the app's own animation timers.
    bool drawsAgain()
    {
        return QTest::qWaitFor(
            [this]
            {
                run(20);
                return surface && surface->isDrawing();
            },
            10000);
    }

    // The whole pixels the animation covers in the window.
    QRect pictureArea() const
    {
        const QWidget* view = hub->picture()->animationView();
        const QRectF inRoot(QPointF(view->mapTo(navigator, QPoint())), QSizeF(view->size()));
        return wholePixelsInside(canvas.viewportTransform().mapRect(inRoot))
                   .translated(canvas.viewport()->mapTo(&canvas, QPoint())) &
               QRect(QPoint(), canvas.size());
    }

    QImage drawnAfresh(const QRect& area)
    {
        return canvas.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Whether the server comes to show `area` as the canvas draws it afresh
    // (the repaints on their way land first).
    bool showsTheCanvas(const QRect& area)
    {
        return QTest::qWaitFor(
            [&]
            {
                QCoreApplication::processEvents();
                return shownOnServer(&canvas, area) == drawnAfresh(area);
            },
            5000);
    }

    // Whether the server shows `area` as the canvas draws it afresh now,
    // read from the server before the canvas draws (which drops the kept
    // frames).
    bool showsTheCanvasNow(const QRect& area)
    {
        EXPECT_TRUE(flushEvents());
        const QImage server = shownOnServer(&canvas, area);
        return !server.isNull() && server == drawnAfresh(area);
    }

    int frameCount() const { return hub->picture()->animationView()->animation()->frameCount(); }

    struct Steps
    {
        int frames = 0;
        // Frames that went out as copies on the server alone.
        int copiedOnly = 0;
        // What the server showed of some of them, by frame.
        std::map<int, QImage> shown;
    };

    // Steps frame by frame through a whole loop, over its turns at the end
    // and at the start, reading every seventh frame and the turns' back
    // from the server.
    Steps stepOverTheTurn()
    {
        const XcbSurfaceWindow* native = surface->nativeWindow();
        LottieView* view = hub->picture()->animationView();
        Steps steps;
        bool turnedAtEnd = false;
        bool turnedAtStart = false;
        int after = 0;
        while (!turnedAtStart || after < 8)
        {
            const int before = view->currentFrame();
            const std::int64_t bytes = native->putBytes();
            const std::int64_t copies = native->copyRequests();
            while (view->currentFrame() == before)
            {
                ticker.advance(1);
            }
            after = view->currentFrame();
            turnedAtEnd = turnedAtEnd || after == frameCount() - 1;
            turnedAtStart = turnedAtStart || (turnedAtEnd && after == 0);
            EXPECT_TRUE(flushEvents());
            ++steps.frames;
            steps.copiedOnly += native->putBytes() == bytes && native->copyRequests() > copies ? 1 : 0;
            if (after % 7 == 0 || after == frameCount() - 1)
            {
                steps.shown[after] = shownOnServer(&canvas, pictureArea());
            }
        }
        return steps;
    }

    // The canvas draws each frame read back afresh as the loop comes to it
    // again (a grab paints the canvas: the kept frames go).
    void expectTheCanvasDrawsAsShown(std::map<int, QImage> shown)
    {
        LottieView* view = hub->picture()->animationView();
        for (int step = 0; !shown.empty() && step < 4 * Volantix2ConfigScreen::kFloatingMs / 10; ++step)
        {
            run(10);
            const auto found = shown.find(view->currentFrame());
            if (found != shown.end())
            {
                ASSERT_TRUE(flushEvents());
                EXPECT_TRUE(found->second == drawnAfresh(pictureArea())) << "frame " << found->first;
                shown.erase(found);
            }
        }
        EXPECT_TRUE(shown.empty());
    }

    // What the server shows of `area` with the native window laid aside for
    // a moment and the canvas alone drawing there, as it does on screen
    // (the window comes back with the animation's next frame). At a scale
    // other than 1 the window's text, drawn on its opaque pixels, differs
    // from a grab's.
    QImage shownByTheCanvas(const QRect& area)
    {
        surface->nativeWindow()->hide();
        canvas.viewport()->update();
        EXPECT_TRUE(flushEvents());
        EXPECT_FALSE(surface->isDrawing());
        return shownOnServer(&canvas, area);
    }

    ManualClock clock;
    ManualFrameTicker ticker{clock, 1};
    ModelRegistry models;
    ScaledCanvas canvas;
    Navigator* navigator = nullptr;
    Volantix2ConfigScreen* hub = nullptr;
    QPointer<DirectCanvasSurface> surface;
};

// After a loop there and back every frame is kept on the server: each
// frame, forward and back, is copies there and no image put, and what the
// server shows from the kept frames is what the canvas draws afresh for
// that frame.
TEST_F(SensorHubOnXServerTest, AfterALoopEachFrameIsCopiedFromTheServerAndShowsTheCanvasPixels)
{
    ASSERT_TRUE(surface->drawsNatively());
    const XcbSurfaceWindow* native = surface->nativeWindow();
    run(2 * Volantix2ConfigScreen::kFloatingMs + 100);
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(native->keptFrames(), frameCount());
    EXPECT_GT(native->keptBytes(), 0);
    EXPECT_LE(native->keptBytes(), XcbSurfaceWindow::kDefaultBudgetBytes);

    const int drops = native->drops();
    const Steps steps = stepOverTheTurn();
    EXPECT_EQ(steps.copiedOnly, steps.frames);
    EXPECT_EQ(native->drops(), drops);
    expectTheCanvasDrawsAsShown(steps.shown);
}

// With a budget for a third of the frames, the frames beyond it are put
// each time they come, between frames copied from the server, and the
// server still shows what the canvas draws.
TEST_F(SensorHubOnXServerTest, FramesBeyondTheBudgetArePutEachTimeAndShowTheCanvasPixels)
{
    ASSERT_TRUE(surface->drawsNatively());
    XcbSurfaceWindow* native = surface->nativeWindow();
    run(2 * Volantix2ConfigScreen::kFloatingMs + 100);
    const qsizetype budget = native->keptBytes() / 3;
    native->setBudgetBytes(budget);
    native->dropFrames();
    run(2 * Volantix2ConfigScreen::kFloatingMs + 100);
    ASSERT_TRUE(flushEvents());
    EXPECT_GT(native->keptFrames(), 1);
    EXPECT_LT(native->keptFrames(), frameCount());
    EXPECT_LE(native->keptBytes(), budget);

    const Steps steps = stepOverTheTurn();
    EXPECT_GT(steps.copiedOnly, 0);
    EXPECT_LT(steps.copiedOnly, steps.frames);
    expectTheCanvasDrawsAsShown(steps.shown);
}

// What the layer shows besides the animation changes beneath the kept
// frames: a marker hidden, a piece of the picture painted anew with nothing
// moving. Once the canvas has painted the change (beneath the native
// window), the next frame, kept before, shows it: the server shows the
// canvas's pixels.
TEST_F(SensorHubOnXServerTest, AChangeBeneathTheKeptFramesShowsOnTheNextFrame)
{
    ASSERT_TRUE(surface->drawsNatively());
    auto* patch = new QWidget(hub->picture());
    patch->setAutoFillBackground(true);
    patch->setPalette(QPalette(Qt::darkCyan));
    const QRect inPicture = hub->picture()->animationView()->geometry();
    patch->setGeometry(QRect(inPicture.center(), QSize(40, 30)));
    patch->show();
    ASSERT_TRUE(drawsAgain());
    struct Case
    {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a marker hidden", [&] { hub->locationMarks()[0]->hide(); }},
        {"a piece painted anew", [&] { patch->setPalette(QPalette(Qt::darkMagenta)); }},
    };
    LottieView* view = hub->picture()->animationView();
    for (const Case& c : cases)
    {
        run(2 * Volantix2ConfigScreen::kFloatingMs + 100);
        ASSERT_TRUE(flushEvents()) << c.name;
        PaintCounter canvasPaints(canvas.viewport());
        c.change();
        ASSERT_TRUE(QTest::qWaitFor([&] { return canvasPaints.paints() > 0; }, 5000)) << c.name;
        const int before = view->currentFrame();
        while (view->currentFrame() == before)
        {
            ticker.advance(1);
        }
        EXPECT_TRUE(showsTheCanvasNow(pictureArea())) << c.name;
    }
}

// A sheet, a toast or a page over the picture: the native window gives way
// and the server shows what the canvas draws there while the loop goes on
// (no frame the window put before stays); once they are gone it draws
// again, the canvas's pixels. A smaller window scales the canvas: the
// window lies on the picture's whole pixels there. The hub's page closed,
// the window goes and the server shows the page beneath.
TEST_F(SensorHubOnXServerTest, TheNativeWindowGivesWayFollowsTheCanvasAndGoesWithThePage)
{
    ASSERT_TRUE(surface->drawsNatively());
    QPointer<XcbSurfaceWindow> native = surface->nativeWindow();
    struct Case
    {
        const char* name;
        std::function<void()> cover;
        std::function<void()> uncover;
    };
    const Case cases[] = {
        {"the information sheet", [&] { QTest::mouseClick(hub->deviceInfoButton(), Qt::LeftButton); },
         [&] { navigator->pop(); }},
        {"a toast",
         [&] { ASSERT_NE(KadenzoToast::showToast(hub, QStringLiteral("Connection lost")), nullptr); },
         [&] { qDeleteAll(navigator->findChildren<KadenzoToastWidget*>()); }},
        {"a page",
         [&]
         {
             PushOptions options;
             options.animated = false;
             navigator->push(new QWidget(), options);
         },
         [&] { navigator->pop(); }},
    };
    for (const Case& c : cases)
    {
        c.cover();
        QCoreApplication::processEvents();
        EXPECT_FALSE(surface->isDrawing()) << c.name;
        EXPECT_FALSE(native->isVisible()) << c.name;
        run(200);
        EXPECT_FALSE(native->isVisible()) << c.name;
        ASSERT_TRUE(settleAnimations(canvas)) << c.name;
        EXPECT_TRUE(showsTheCanvas(pictureArea())) << c.name << " over it";

        c.uncover();
        ASSERT_TRUE(QTest::qWaitFor([&] { return hub->controller().isAnimating(); }, 5000)) << c.name;
        ASSERT_TRUE(drawsAgain()) << c.name;
        EXPECT_TRUE(native->isVisible()) << c.name;
        // Kept anew over a loop.
        run(2 * Volantix2ConfigScreen::kFloatingMs + 100);
        EXPECT_TRUE(showsTheCanvasNow(pictureArea())) << c.name << " gone";
    }

    canvas.resize(canvas.width(), 700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas.height() == 700; }, 5000));
    ASSERT_TRUE(drawsAgain());
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(native->geometry(), pictureArea());
    const QImage shown = shownOnServer(&canvas, pictureArea());
    EXPECT_FALSE(shown.isNull());
    EXPECT_TRUE(shown == shownByTheCanvas(pictureArea()));
    ASSERT_TRUE(drawsAgain());

    const QRect area = pictureArea();
    navigator->pop();
    ASSERT_TRUE(flushEvents());
    EXPECT_TRUE(!native || !native->isVisible());
    EXPECT_TRUE(showsTheCanvas(area));
}

} // namespace
} // namespace kadenzo::test

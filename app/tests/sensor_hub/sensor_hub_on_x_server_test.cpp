// The hub's picture on an X server, where its surface draws into a native
// window of its own and puts the pixels itself: what the server shows there
// is what the canvas draws (read back from the server, pixel for pixel),
// each frame puts only the tiles it changed, and the window gives way to
// what covers the picture, follows the canvas's size and goes with the page.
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
#include "widgets/hardware/sensor_set_frame.h"
#include "widgets/navigation/navigator.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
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

qint64 areaOf(const QRegion& region)
{
    qint64 area = 0;
    for (const QRect& rect : region)
    {
        area += qint64(rect.width()) * rect.height();
    }
    return area;
}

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

// At rest each frame of the loop puts the tiles it changes, one request a
// run of tiles, and the server shows the canvas's pixels.
TEST_F(SensorHubOnXServerTest, EachFramePutsTheTilesItChangesAndTheServerShowsTheCanvasPixels)
{
    ASSERT_TRUE(surface->drawsNatively());
    const XcbSurfaceWindow* native = surface->nativeWindow();
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(showsTheCanvas(pictureArea()));

    // A loop there and back keeps every frame; then frame by frame.
    run(2 * Volantix2ConfigScreen::kFloatingMs + 100);
    LottieView* view = hub->picture()->animationView();
    ASSERT_TRUE(flushEvents());
    // The frames of the view's, learnt anew.
    ASSERT_NE(view->frameStore(), nullptr);
    LottieFrameStore frames(view->animation(), view->frameStore()->pixels(), view->frameStore()->backdrop());
    qint64 putArea = 0;
    qint64 boundsArea = 0;
    for (int step = 0; step < 30; ++step)
    {
        const int before = view->currentFrame();
        const std::int64_t requests = native->putRequests();
        const std::int64_t bytes = native->putBytes();
        while (view->currentFrame() == before)
        {
            ticker.advance(1);
        }
        const int after = view->currentFrame();
        ASSERT_TRUE(flushEvents());
        const QRegion tiles = frames.changedTilesBetween(before, after);
        EXPECT_FALSE(tiles.isEmpty()) << before << " to " << after;
        EXPECT_EQ(native->putBytes() - bytes, areaOf(tiles) * 4) << before << " to " << after;
        EXPECT_EQ(native->putRequests() - requests, tiles.rectCount()) << before << " to " << after;
        putArea += areaOf(tiles);
        const QRect bounds = frames.changedBetween(before, after);
        boundsArea += qint64(bounds.width()) * bounds.height();
    }
    // The set floats as a whole: its edges change, not its inside.
    EXPECT_LT(putArea, boundsArea / 2);
    EXPECT_TRUE(showsTheCanvas(pictureArea()));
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
         [&] { ASSERT_NE(KadenzoToast::showToast(hub, QStringLiteral("Connection issue")), nullptr); },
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
        EXPECT_TRUE(showsTheCanvas(pictureArea())) << c.name << " gone";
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

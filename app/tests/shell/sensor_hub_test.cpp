// The second-generation set's hub and its foot sensor page in the running
// app, hosted on the app's navigator, on an injected frame ticker and clock:
// the taps' boundary at any window height, the timing of a page's opening
// and of the return, the sheets, and the foot page's choices (sent to the
// fake library), panel and closing.
#include "shell_fixture.h"
#include "support/manual_clock.h"
#include "support/manual_frame_ticker.h"
#include "support/wait.h"

#include "fake_library_api.h"
#include "kadenzo_app.h"
#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "models/state/firmware_model.h"
#include "screens/connection/volantix_2_config_screen.h"
#include "screens/connection/volantix_2_foot_screen.h"
#include "services/analytics/analytics_controller.h"
#include "services/clock/animation_controller.h"
#include "services/kadenzo_interop.h"
#include "utils/geometry/whole_pixels.h"
#include "utils/images/lottie_animation.h"
#include "utils/images/lottie_frame_store.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/direct_canvas_surface.h"
#include "widgets/canvas/lottie_view.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/dialogs/bottom_sheet_frame.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/hardware/device_info_sheet.h"
#include "widgets/hardware/gesture_control_sheet.h"
#include "widgets/hardware/heel_position_row.h"
#include "widgets/hardware/panel_fade_veil.h"
#include "widgets/hardware/pedal_assignment_row.h"
#include "widgets/hardware/pedal_configuration_dialog.h"
#include "widgets/hardware/pedal_playing_style_row.h"
#include "widgets/hardware/pedal_playing_style_widget.h"
#include "widgets/hardware/pedal_radio_choice.h"
#include "widgets/hardware/pedal_title_widget.h"
#include "widgets/hardware/position_indicator.h"
#include "widgets/hardware/sensor_set_frame.h"
#include "widgets/navigation/navigator.h"

#include <QDir>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace kadenzo::test
{
namespace
{

// A record of the set: role (6 the relay), application and boot version.
struct Record
{
    int role;
    int app;
    int boot;
};

void reportRecords(FirmwareModel& firmware, const std::vector<Record>& records)
{
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        const Record& r = records[i];
        firmware.onDeviceInformation(
            {r.role, 100 + r.role, r.app, r.boot, 0, 0, 80, int(records.size()), int(i), int(i)});
    }
}

void click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void press(KadenzoButton* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
}

// A tap released at `x` (logical pixels, fractions kept) on the picture.
void tapPicture(QWidget* picture, double x)
{
    const QPointF at(x, 300);
    const QPointF global = picture->mapToGlobal(at);
    QMouseEvent down(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(picture, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(picture, &up);
}

std::string callText(const FakeCall& call)
{
    std::string text = call.name + "(";
    for (std::size_t i = 0; i < call.values.size(); ++i)
    {
        const FakeValue& value = call.values[i];
        text += (i ? ", " : "") + (value.kind == FakeValue::Kind::boolean
                                       ? std::string(value.integer ? "true" : "false")
                                       : std::to_string(value.integer));
    }
    return text + ")";
}

class SensorHubTest : public ShellFixture
{
protected:
    // Runs `ms` of frames one by one, flushing the events between.
    void run(int ms)
    {
        for (int step = 0; step < ms; step += 10)
        {
            ticker.advance(std::min(10, ms - step));
            QCoreApplication::processEvents();
        }
    }

    void startAt(int height)
    {
        ASSERT_TRUE(start(QSize(1000, height)));
        ASSERT_TRUE(fake.post({QStringLiteral("setupComplete")}));
        ASSERT_TRUE(waitFor([this] { return app->interop().sender().isReady(); }));
    }

    // The hub as the only content of a page, loaded, on `on` (the app's
    // navigator when null).
    Volantix2ConfigScreen* openHub(Navigator* on = nullptr)
    {
        Navigator* target = on ? on : navigator();
        auto* hub = new Volantix2ConfigScreen(models(), target, nullptr, &ticker, &clock);
        PushOptions options;
        options.animated = false;
        target->push(hub, options);
        EXPECT_TRUE(waitFor([&] { return !hub->isLoading(); }));
        return hub;
    }

    // A navigator of its own in a window `size` large: the app's canvas
    // lays out at least 760 high, a bare window as small as it is.
    Navigator* ownWindow(QSize size)
    {
        m_window = std::make_unique<Navigator>(new QWidget());
        m_window->resize(size);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return m_window.get();
    }

    // Saves what `window` shows under build/screenshots/<name>.png.
    static void save(QWidget& window, const QString& name)
    {
        EXPECT_TRUE(settleAnimations(window)) << name.toStdString();
        QDir().mkpath(QString::fromUtf8(KADENZO_SCREENSHOT_DIR));
        window.grab().save(QString::fromUtf8(KADENZO_SCREENSHOT_DIR) + QLatin1Char('/') + name +
                           QStringLiteral(".png"));
    }

    // The pedal calls made since `first`, as text.
    std::vector<std::string> pedalCalls(std::size_t first) const
    {
        std::vector<std::string> calls;
        for (std::size_t i = first; i < fake.calls().size(); ++i)
        {
            const FakeCall& call = fake.calls()[i];
            if (call.name.rfind("setPedal", 0) == 0)
            {
                calls.push_back(callText(call));
            }
        }
        return calls;
    }

    template <typename T> T* shown() const { return navigator()->findChild<T*>(); }

    // What the canvas's window shows: its backing store, painted piece by
    // piece as the app repaints, not drawn afresh.
    QImage shownNow() const
    {
        QWidget* window = app->canvas()->window();
        return window->screen()->grabWindow(window->winId()).toImage();
    }

    // The canvas drawn afresh, in the window's coordinates.
    QImage drawnAfresh() const { return app->canvas()->window()->grab().toImage(); }

    // What the window shows of `area` with the hub's picture surface laid
    // aside for a moment and the canvas alone drawing (the surface comes
    // back with the animation's next frame).
    QImage shownByTheCanvas(Volantix2ConfigScreen* hub, const QRect& area)
    {
        hub->pictureSurface()->hide();
        QCoreApplication::processEvents();
        EXPECT_FALSE(hub->pictureSurface()->isDrawing());
        return shownNow().copy(area).convertToFormat(QImage::Format_RGB32);
    }

    // `widget`'s rectangle where the canvas's window shows it.
    QRect shownRect(const QWidget* widget) const
    {
        ScaledCanvas* canvas = app->canvas();
        const QRectF inRoot(QPointF(widget->mapTo(app->app(), QPoint())), QSizeF(widget->size()));
        return canvas->mapFromScene(inRoot).boundingRect().translated(
            canvas->viewport()->mapTo(canvas->window(), QPoint()));
    }

    void TearDown() override
    {
        observeUsageEvents({});
        m_window.reset();
    }

    std::unique_ptr<Navigator> m_window;
    ManualClock clock;
    ManualFrameTicker ticker{clock, 1};
};

class SensorHubHeightTest : public SensorHubTest, public testing::WithParamInterface<int>
{
};

TEST_P(SensorHubHeightTest, TheTapBoundaryStaysAtTheMiddleOfThePictureAreaAndTheFootPanelMovesUp)
{
    ASSERT_NO_FATAL_FAILURE(startAt(800));
    Navigator* window = ownWindow(QSize(1000, GetParam()));
    const double s = SensorSetFrame::referenceWidth(GetParam());
    reportRecords(*models().get<FirmwareModel>(), {{1, 0x21, 5}, {2, 0x21, 5}, {6, 0x34, 2}});
    Volantix2ConfigScreen* hub = openHub(window);
    EXPECT_DOUBLE_EQ(hub->picture()->scale(), s / 412.0);
    EXPECT_EQ(hub->picture()->width(), 375);

    struct Case
    {
        double x;
        const char* page;
    };
    for (const Case& c : {Case{187.5, "Volantix2HapticsScreen"}, Case{188, "Volantix2FootScreen"},
                          Case{4, "Volantix2HapticsScreen"}, Case{370, "Volantix2FootScreen"}})
    {
        tapPicture(hub->picture(), c.x);
        ASSERT_TRUE(hub->pendingTarget().has_value()) << c.x;
        EXPECT_TRUE(waitFor(
            [&]
            {
                run(20);
                return window->currentPage()->objectName() == QString::fromLatin1(c.page);
            }))
            << c.x;
        if (auto* foot = qobject_cast<Volantix2FootScreen*>(window->currentPage()))
        {
            // The panel's top follows the frame: s + 280 − 375.
            EXPECT_DOUBLE_EQ(Volantix2FootScreen::panelTop(GetParam()), s + 280 - 375);
            EXPECT_EQ(foot->panel()->geometry().top(), int(std::round(s + 280 - 375)));
            EXPECT_DOUBLE_EQ(foot->frame()->scale(), s / 412.0);
        }
        window->pop();
        run(400);
        EXPECT_TRUE(hub->controlsVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(WindowHeights, SensorHubHeightTest, testing::Values(800, 600));

TEST_F(SensorHubTest, APageOpensAfterTheRunToTheEndTheDecodeAnd300MsAndTheHubComesBack)
{
    ASSERT_NO_FATAL_FAILURE(startAt(800));
    struct Case
    {
        ConfigScreenType target;
        const char* event;
        const char* page;
    };
    const Case cases[] = {
        {ConfigScreenType::battery, "battery_level_tapped", "Volantix2BatteryScreen"},
        {ConfigScreenType::haptics, "stick_sensor_setup_tapped", "Volantix2HapticsScreen"},
        {ConfigScreenType::foot, "knee_sensor_setup_tapped", "Volantix2FootScreen"},
    };
    Volantix2ConfigScreen* hub = openHub();
    QWidget* hubPage = navigator()->currentPage();
    for (const Case& c : cases)
    {
        // Halfway on its way forward (or back): near it in frames of 10 ms,
        // then to it 1 ms at a time.
        while (std::abs(hub->controller().value() - 0.5) > 0.02)
        {
            run(10);
        }
        while (std::abs(hub->controller().value() - 0.5) > 0.0005)
        {
            run(1);
        }
        QStringList events;
        recordUsageEvents(QString(), events);
        if (c.target == ConfigScreenType::battery)
        {
            press(hub->batteryButton());
        }
        else
        {
            hub->startNavigateTo(c.target);
        }
        EXPECT_EQ(events, QStringList{QString::fromLatin1(c.event)}) << c.event;
        EXPECT_FALSE(hub->controlsVisible());
        EXPECT_FALSE(hub->markersShown());
        EXPECT_EQ(hub->controller().status(), AnimationController::Status::forward) << c.event;

        // 212.5 ms to the end, where the animation rests.
        run(212);
        EXPECT_LT(hub->controller().value(), 1.0) << c.event;
        run(1);
        EXPECT_EQ(hub->controller().status(), AnimationController::Status::completed) << c.event;
        // Then the decode, then 300 ms before the push.
        ASSERT_TRUE(waitFor([&] { return hub->openingTarget() == c.target; })) << c.event;
        EXPECT_FALSE(hub->pendingTarget().has_value());
        run(299);
        EXPECT_EQ(navigator()->currentPage(), hubPage) << c.event;
        EXPECT_EQ(hub->controller().value(), 1.0);
        run(1);
        ASSERT_EQ(top(), QString::fromLatin1(c.page)) << c.event;
        EXPECT_EQ(navigator()->lastTransition().kind, TransitionKind::instant) << c.event;
        if (auto* foot = qobject_cast<Volantix2FootScreen*>(navigator()->currentPage()))
        {
            // Handed over: the heel animation first, the foot animation last.
            ASSERT_NE(foot->heelAnimation(), nullptr);
            ASSERT_NE(foot->footAnimation(), nullptr);
            EXPECT_EQ(foot->heelAnimation()->frameCount(), 45);
            EXPECT_EQ(foot->footAnimation()->frameCount(), 102);
        }
        run(500);
        EXPECT_EQ(hub->controller().value(), 1.0);

        // After the pop: backward over 1700 ms, the controls 300 ms later.
        navigator()->pop();
        EXPECT_EQ(hub->controller().status(), AnimationController::Status::reverse);
        run(299);
        EXPECT_FALSE(hub->controlsVisible()) << c.event;
        run(1);
        EXPECT_TRUE(hub->controlsVisible()) << c.event;
        EXPECT_TRUE(hub->markersShown());
        run(1390);
        EXPECT_GT(hub->controller().value(), 0.0);
        run(20);
        EXPECT_EQ(hub->controller().status(), AnimationController::Status::forward) << c.event;
        observeUsageEvents({});
    }
}

TEST_F(SensorHubTest, TheMarkersWaitForTheAnimationWhileTheButtonsWorkAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(startAt(800));
    auto* hub = new Volantix2ConfigScreen(models(), navigator(), nullptr, &ticker, &clock);
    open(hub);
    EXPECT_TRUE(hub->isLoading());
    EXPECT_TRUE(hub->spinner()->isVisibleTo(hub));
    EXPECT_FALSE(hub->markersShown());
    EXPECT_FALSE(hub->locationMarks()[0]->isShown());
    EXPECT_TRUE(hub->bottomBar()->isVisible());
    ASSERT_TRUE(waitFor([&] { return !hub->isLoading(); }));
    EXPECT_FALSE(hub->spinner()->isVisibleTo(hub));
    EXPECT_TRUE(hub->markersShown());
    for (LocationIndicator* mark : hub->locationMarks())
    {
        EXPECT_TRUE(mark->isShown());
    }
    EXPECT_TRUE(hub->positionIndicator(0)->isShown());
    EXPECT_EQ(hub->positionIndicator(0)->item(), PositionIndicatorItem::kneeSensor);
    EXPECT_EQ(hub->positionIndicator(1)->item(), PositionIndicatorItem::stickSensor);
    // Floating: forward for 1700 ms, then backward.
    run(1690);
    EXPECT_EQ(hub->controller().status(), AnimationController::Status::forward);
    run(20);
    EXPECT_EQ(hub->controller().status(), AnimationController::Status::reverse);
    run(800);
    EXPECT_TRUE(waitFor([&] { return hub->locationMarks()[0]->opacity() == 1.0; }));
    screenshot(QStringLiteral("sensor_hub"));

    hub->startNavigateTo(ConfigScreenType::foot);
    EXPECT_TRUE(waitFor([&] { return hub->locationMarks()[0]->opacity() == 0.0; }));
    screenshot(QStringLiteral("sensor_hub_controls_hidden"));

    // A button pressed before the animation has loaded opens its page.
    auto* early = new Volantix2ConfigScreen(models(), navigator(), nullptr, &ticker, &clock);
    open(early);
    ASSERT_TRUE(early->isLoading());
    press(early->batteryButton());
    EXPECT_EQ(early->pendingTarget(), ConfigScreenType::battery);
}

TEST_F(SensorHubTest, TheInformationSheetShowsTheVersionsReadWhenItOpens)
{
    ASSERT_NO_FATAL_FAILURE(startAt(800));
    Navigator* window = ownWindow(QSize(1000, 600));
    FirmwareModel& firmware = *models().get<FirmwareModel>();
    Volantix2ConfigScreen* hub = openHub(window);
    struct Case
    {
        const char* name;
        std::vector<Record> records;
        const char* shown;
    };
    const Case cases[] = {
        {"nothing reported", {}, "?-?-?-?"},
        // Sensor versions are the smallest over every record but the relay's.
        {"no relay", {{1, 0x2a, 7}, {2, 0x25, 9}, {3, 0x30, 6}}, "25-6-?-?"},
        {"with relay", {{6, 0x34, 2}, {1, 0x2a, 7}, {4, 0x1f, 8}}, "1f-7-34-2"},
    };
    for (const Case& c : cases)
    {
        if (!c.records.empty())
        {
            reportRecords(firmware, c.records);
        }
        const int routes = window->routeCount();
        hub->deviceInfoButton()->click();
        auto* sheet = window->findChild<DeviceInfoSheet*>();
        ASSERT_NE(sheet, nullptr) << c.name;
        EXPECT_EQ(sheet->shownVersions(), QString::fromLatin1(c.shown)) << c.name;
        // Exactly 375 × 280, also in a window 600 high.
        EXPECT_EQ(sheet->size(), QSize(375, 280)) << c.name;
        EXPECT_EQ(sheet->mapTo(window, QPoint(0, 280)).y(), window->height());
        EXPECT_EQ(sheet->mapTo(window, QPoint(0, 0)).x(), (window->width() - 375) / 2);
        if (std::string(c.name) == "with relay")
        {
            // Read once: a later report leaves the open sheet as it is.
            reportRecords(firmware, {{6, 0x40, 3}, {1, 0x2a, 7}});
            emit firmware.changed();
            EXPECT_EQ(sheet->shownVersions(), QString::fromLatin1(c.shown));
            save(*window, QStringLiteral("sensor_hub_information_sheet"));
            // The sheet's rounded corner shows the dimmed page beside it, not a filled square.
            const QImage shown = window->grab().toImage();
            const QPoint corner = sheet->mapTo(window, QPoint(1, 1));
            EXPECT_EQ(shown.pixelColor(corner), shown.pixelColor(corner - QPoint(3, 0)));
        }
        press(sheet->closeButton());
        EXPECT_EQ(window->routeCount(), routes) << c.name;
        ASSERT_TRUE(waitFor([&] { return window->findChild<DeviceInfoSheet*>() == nullptr; }));
    }
}

TEST_F(SensorHubTest, GestureControlsReportTheTapBeforeTheSheetWhoseCloseLeavesTheHub)
{
    ASSERT_NO_FATAL_FAILURE(startAt(800));
    Volantix2ConfigScreen* hub = openHub();
    QWidget* hubPage = navigator()->currentPage();
    QStringList order;
    observeUsageEvents(
        [&](const QString& name, const AnalyticsParameters&) {
            order << name + (shown<GestureControlSheet>() ? QStringLiteral(" after")
                                                          : QStringLiteral(" before"));
        });
    const int routes = navigator()->routeCount();
    press(hub->gestureButton());
    EXPECT_EQ(order, QStringList{QStringLiteral("gesture_controls_tapped before")});
    auto* sheet = shown<GestureControlSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(navigator()->routeCount(), routes + 1);
    EXPECT_EQ(sheet->width(), 375);
    EXPECT_EQ(sheet->height(), sheet->sizeHint().height());
    EXPECT_NE(sheet->findChild<QWidget*>(QStringLiteral("gestureRow3")), nullptr);
    screenshot(QStringLiteral("sensor_hub_gesture_sheet"));
    press(sheet->closeButton());
    EXPECT_EQ(navigator()->routeCount(), routes);
    EXPECT_EQ(navigator()->currentPage(), hubPage);
}

// Counts the paints that reach `widget`, and the area of the largest.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override
    {
        if (m_widget)
        {
            m_widget->removeEventFilter(this);
        }
    }

    int paints() const { return m_paints; }
    qint64 largestArea() const { return m_largestArea; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
        {
            ++m_paints;
            const QRect area = static_cast<QPaintEvent*>(event)->region().boundingRect();
            m_largestArea = std::max(m_largestArea, qint64(area.width()) * area.height());
        }
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    int m_paints = 0;
    qint64 m_largestArea = 0;
};

TEST_F(SensorHubTest, AtRestTheHubDrawsEachFrameOnceAndRepaintsOnlyWhatAFrameChanges)
{
    ASSERT_NO_FATAL_FAILURE(startAt(800));
    Volantix2ConfigScreen* hub = openHub();
    LottieView* view = hub->picture()->animationView();
    // The picture fades in on Qt's own clock, from nothing: until its first
    // paint the frames the ticker passes are not drawn, and on a busy
    // machine that paint can come late in the loop below, past frames the
    // loop does not show again. So the fade ends first.
    ASSERT_TRUE(settleCanvas());
    ASSERT_NE(view->frameStore(), nullptr);
    // A first loop there and back renders every frame of the canvas's size.
    run(2 * Volantix2ConfigScreen::kFloatingMs + 100);
    ASSERT_NE(view->frameStore(), nullptr);
    const int frames = view->animation()->frameCount();
    EXPECT_EQ(view->frameStore()->renderedFrames(), frames);
    EXPECT_EQ(view->frameStore()->keptFrames(), frames);
    EXPECT_TRUE(view->frameStore()->isOpaque());

    // Two more seconds on a ticker of 1000 frames a second: each frame the
    // animation shows is drawn once, from the kept frames, and only where it
    // differs from the one before; the picture covers what lies beneath
    // it, which does not repaint.
    PaintCounter viewPaints(view);
    PaintCounter canvasPaints(app->canvas()->viewport());
    PaintCounter framePaints(hub->picture());
    PaintCounter hubPaints(hub);
    ASSERT_TRUE(hub->pictureSurface()->isDrawing());
    // Offscreen there is no X server to keep frames on: the surface is the
    // widget over the viewport.
    EXPECT_FALSE(hub->pictureSurface()->drawsNatively());
    PaintCounter surfacePaints(hub->pictureSurface());
    const double before = hub->controller().value();
    for (int ms = 0; ms < 2000; ++ms)
    {
        ticker.advance(1);
        QCoreApplication::processEvents();
    }
    EXPECT_NE(hub->controller().value(), before);
    const double framesPerSecond = view->animation()->frameRate();
    EXPECT_GE(viewPaints.paints(), int(framesPerSecond)) << "the animation goes on";
    EXPECT_LE(viewPaints.paints(), int(2 * framesPerSecond) + 2);
    EXPECT_LE(canvasPaints.paints(), int(2 * framesPerSecond) + 2);
    EXPECT_EQ(framePaints.paints(), 0);
    EXPECT_EQ(hubPaints.paints(), 0);
    EXPECT_EQ(view->frameStore()->renderedFrames(), frames);
    const QRect viewOnScreen =
        app->canvas()
            ->mapFromScene(QRectF(QPointF(view->mapTo(app->app(), QPoint())), QSizeF(view->size())))
            .boundingRect();
    EXPECT_LT(canvasPaints.largestArea(), qint64(viewOnScreen.width()) * viewOnScreen.height() / 2);
    // The picture's surface draws each frame, past the canvas, which does
    // not repaint at all.
    EXPECT_EQ(canvasPaints.paints(), 0);
    EXPECT_EQ(surfacePaints.paints(), viewPaints.paints());
    EXPECT_LT(surfacePaints.largestArea(), qint64(viewOnScreen.width()) * viewOnScreen.height() / 2);

    // Painted piece by piece, the window shows the hub as drawn afresh, and
    // the surface the pixels the canvas shows in its place.
    const QRect area = shownRect(hub);
    const QImage shown = shownNow().copy(area).convertToFormat(QImage::Format_RGB32);
    const QImage fresh = drawnAfresh().copy(area).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(shown == fresh);
    EXPECT_TRUE(shown == shownByTheCanvas(hub, area));
}

// A sheet, a toast or a page over the picture, and its surface gives way to
// the canvas; once they are gone it draws again, the pixels the canvas
// draws. A smaller window scales the canvas: the surface lies on the
// picture's whole pixels there. The hub's page closed, the surface goes.
TEST_F(SensorHubTest, ThePictureSurfaceGivesWayToWhatCoversItAndFollowsTheCanvas)
{
    ASSERT_NO_FATAL_FAILURE(startAt(800));
    Volantix2ConfigScreen* hub = openHub();
    QPointer<DirectCanvasSurface> surface = hub->pictureSurface();
    ASSERT_NE(surface, nullptr);
    QWidget* window = app->canvas()->window();
    // The whole pixels the picture covers in the window (at a scale other
    // than 1 its edges share pixels with the page, whose shade depends on
    // what was drawn beneath them first).
    const auto pictureArea = [&]
    {
        const QWidget* view = hub->picture()->animationView();
        const QRectF inRoot(QPointF(view->mapTo(app->app(), QPoint())), QSizeF(view->size()));
        ScaledCanvas* canvas = app->canvas();
        return wholePixelsInside(canvas->viewportTransform().mapRect(inRoot))
                   .translated(canvas->viewport()->mapTo(window, QPoint())) &
               QRect(QPoint(), window->size());
    };
    // The window shows the picture as the canvas draws it afresh; with the
    // surface drawing, as the canvas alone shows it too.
    const auto showsTheCanvas = [&](const std::string& name, bool afresh)
    {
        ASSERT_TRUE(settleAnimations(*window)) << name;
        const QRect area = pictureArea();
        const QImage shown = shownNow().copy(area).convertToFormat(QImage::Format_RGB32);
        if (afresh)
        {
            EXPECT_TRUE(shown == drawnAfresh().copy(area).convertToFormat(QImage::Format_RGB32)) << name;
        }
        if (surface->isDrawing())
        {
            EXPECT_TRUE(shown == shownByTheCanvas(hub, area)) << name;
        }
    };
    // The markers fade in on the app's own animation timers.
    const auto drawsAgain = [&]
    {
        return waitFor(
            [&]
            {
                run(20);
                return surface->isDrawing();
            });
    };
    ASSERT_TRUE(drawsAgain());

    // `afresh`: what covers the picture shows in the window as a grab draws
    // it (a toast's shadow, repainted as it slides in, does not, with or
    // without the surface).
    struct Case
    {
        const char* name;
        std::function<void()> cover;
        std::function<void()> uncover;
        bool afresh;
    };
    const Case cases[] = {
        {"the information sheet", [&] { click(hub->deviceInfoButton()); }, [&] { navigator()->pop(); }, true},
        {"a toast", [&] { KadenzoToast::showToast(hub, QStringLiteral("Connection lost")); },
         [&] { qDeleteAll(navigator()->findChildren<KadenzoToastWidget*>()); }, false},
        {"a page",
         [&]
         {
             PushOptions options;
             options.animated = false;
             navigator()->push(new QWidget(), options);
         },
         [&] { navigator()->pop(); }, true},
    };
    for (const Case& c : cases)
    {
        c.cover();
        QCoreApplication::processEvents();
        EXPECT_FALSE(surface->isDrawing()) << c.name;
        run(200);
        EXPECT_FALSE(surface->isDrawing()) << c.name;
        showsTheCanvas(std::string(c.name) + " over it", c.afresh);

        c.uncover();
        ASSERT_TRUE(waitFor([&] { return hub->controller().isAnimating(); })) << c.name;
        ASSERT_TRUE(drawsAgain()) << c.name;
        showsTheCanvas(std::string(c.name) + " gone", true);
    }

    window->resize(window->width(), 700);
    ASSERT_TRUE(waitFor([&] { return window->height() == 700; }));
    ASSERT_TRUE(drawsAgain());
    const QWidget* view = hub->picture()->animationView();
    ScaledCanvas* canvas = app->canvas();
    const QRectF viewInRoot(QPointF(view->mapTo(app->app(), QPoint())), QSizeF(view->size()));
    EXPECT_EQ(surface->geometry(), wholePixelsInside(canvas->viewportTransform().mapRect(viewInRoot)) &
                                       canvas->viewport()->rect());
    showsTheCanvas("a smaller window", true);

    navigator()->pop();
    QCoreApplication::processEvents();
    EXPECT_TRUE(!surface || !surface->isDrawing());
}

TEST_F(SensorHubTest, TheLoopRestsWhileTheHubIsNotOnScreenAndGoesOnFromThere)
{
    ASSERT_NO_FATAL_FAILURE(startAt(800));
    Volantix2ConfigScreen* hub = openHub();
    // The markers' and the picture's fades that follow the loading run on
    // the wall clock; each of their steps repaints the picture beneath.
    ASSERT_TRUE(settleAnimations(*hub));
    QWidget* window = app->canvas()->window();
    QWidget* cover = nullptr;
    struct Case
    {
        const char* name;
        std::function<void()> leave;
        std::function<void()> comeBack;
    };
    const Case cases[] = {
        {"covered by a page",
         [&]
         {
             cover = new QWidget();
             PushOptions options;
             options.animated = false;
             navigator()->push(cover, options);
         },
         [&] { navigator()->pop(); }},
        {"window minimised", [&] { window->showMinimized(); }, [&] { window->showNormal(); }},
        {"hidden", [&] { hub->hide(); }, [&] { hub->show(); }},
    };
    for (const Case& c : cases)
    {
        run(500);
        ASSERT_TRUE(hub->controller().isAnimating()) << c.name;
        c.leave();
        ASSERT_TRUE(waitFor(
            [&]
            { return !hub->isVisible() || !window->windowHandle()->isExposed() || window->isMinimized(); }))
            << c.name;
        // A repaint the last frame on screen asked for may still be on its
        // way; it lands after the hub has gone and is not the loop's.
        ASSERT_TRUE(flushEvents()) << c.name;
        const double value = hub->controller().value();
        PaintCounter viewPaints(hub->picture()->animationView());
        run(1000);
        EXPECT_FALSE(hub->controller().isAnimating()) << c.name;
        EXPECT_EQ(hub->controller().value(), value) << c.name;
        EXPECT_EQ(viewPaints.paints(), 0) << c.name;

        c.comeBack();
        // What the return left to do (the popped page's deletion, which
        // repaints what it covered) is done before the next case counts.
        ASSERT_TRUE(flushEvents()) << c.name;
        ASSERT_TRUE(waitFor([&] { return hub->controller().isAnimating(); })) << c.name;
        run(100);
        EXPECT_NE(hub->controller().value(), value) << c.name;
    }
}

class FootScreenTest : public SensorHubTest
{
protected:
    Volantix2FootScreen* openFoot(Navigator* on = nullptr)
    {
        auto* page = new Volantix2FootScreen(models(), {}, &ticker);
        PushOptions options;
        options.animated = false;
        (on ? on : navigator())->push(page, options);
        run(1710);
        EXPECT_TRUE(page->panelShown());
        EXPECT_TRUE(waitFor([&] { return page->panel()->isVisible(); }));
        return page;
    }

    // Runs frames until the foot animation stands completed (the panel's
    // fade starts on that frame).
    void runToFootCompleted(Volantix2FootScreen* page)
    {
        run(Volantix2FootScreen::kFootMs - 20);
        for (int ms = 0;
             ms < 2000 && page->footController().status() != AnimationController::Status::completed; ++ms)
        {
            run(1);
        }
    }
};

// Whether two colours are alike within `tolerance` per channel.
testing::AssertionResult alike(QColor shown, QColor expected, int tolerance = 3)
{
    if (std::abs(shown.red() - expected.red()) <= tolerance &&
        std::abs(shown.green() - expected.green()) <= tolerance &&
        std::abs(shown.blue() - expected.blue()) <= tolerance)
    {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "shown " << shown.name().toStdString() << ", expected " << expected.name().toStdString();
}

QColor mix(QColor a, QColor b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

TEST_F(FootScreenTest, ThePedalBlockNeedsARelayApplicationOf52)
{
    ASSERT_NO_FATAL_FAILURE(startAt(800));
    FirmwareModel& firmware = *models().get<FirmwareModel>();
    struct Case
    {
        const char* name;
        std::vector<Record> records;
        bool block;
    };
    const Case cases[] = {
        {"relay 51", {{6, 51, 1}, {1, 0x21, 5}}, false},
        {"no relay", {{1, 0x21, 5}, {3, 0x21, 5}}, false},
        {"relay 52", {{6, 0x34, 1}, {1, 0x21, 5}}, true},
    };
    for (const Case& c : cases)
    {
        reportRecords(firmware, c.records);
        Volantix2FootScreen* page = openFoot();
        EXPECT_EQ(page->assignmentRow(PedalAssignmentDirection::left) != nullptr, c.block) << c.name;
        EXPECT_EQ(page->assignmentRow(PedalAssignmentDirection::right) != nullptr, c.block) << c.name;
        EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("pedalAssignmentHeading")) != nullptr, c.block);
        screenshot(c.block ? QStringLiteral("sensor_hub_foot_page_pedals")
                           : QStringLiteral("sensor_hub_foot_page"));
        // The panel's rounded corner shows the page beside it, not a filled square.
        auto* panel = page->findChild<QScrollArea*>(QStringLiteral("footSettingsPanel"));
        ASSERT_NE(panel, nullptr);
        const QImage shown = page->grab().toImage();
        const QPoint corner = panel->widget()->mapTo(page, QPoint(1, 1));
        EXPECT_EQ(shown.pixelColor(corner), shown.pixelColor(corner - QPoint(3, 0))) << c.name;
        navigator()->pop();
        ASSERT_TRUE(waitFor([&] { return top() != QStringLiteral("Volantix2FootScreen"); }));
    }
}

TEST_F(FootScreenTest, EachChoiceIsStoredAndSentOnceBothStyleValuesAreKnown)
{
    ASSERT_NO_FATAL_FAILURE(startAt(800));
    DrumKitModel& kit = *models().get<DrumKitModel>();
    ASSERT_EQ(kit.pedalHeelPosition(), std::nullopt);
    Volantix2FootScreen* page = openFoot();
    EXPECT_FALSE(page->heelRow()->choice(PedalHeelPosition::up)->isSelected());
    EXPECT_FALSE(page->heelRow()->choice(PedalHeelPosition::down)->isSelected());
    EXPECT_EQ(page->assignmentRow(PedalAssignmentDirection::left), nullptr);

    // Before the set's settings were first sent, a style alone goes nowhere.
    std::size_t first = fake.calls().size();
    click(page->styleRow()->card(PedalPlayingStyle::medium));
    EXPECT_EQ(pedalCalls(first), std::vector<std::string>{});
    EXPECT_EQ(kit.pedalPlayingStyle(), PedalPlayingStyle::medium);
    // The set's record (relay application 52; one record, one set-up) sets
    // the heel up, sends the settings, and the panel rebuilds with the
    // pedal block.
    first = fake.calls().size();
    reportRecords(*models().get<FirmwareModel>(), {{6, 0x34, 1}});
    ASSERT_TRUE(waitFor([&] { return pedalCalls(first).size() == 3; }));
    EXPECT_EQ(pedalCalls(first),
              (std::vector<std::string>{"setPedalPlayingStyle(true, 68, 102, 30)",
                                        "setPedalDrumkitRole(3, 3)", "setPedalDrumkitRole(2, 4)"}));
    EXPECT_NE(page->assignmentRow(PedalAssignmentDirection::left), nullptr);
    EXPECT_TRUE(page->heelRow()->choice(PedalHeelPosition::up)->isSelected());

    const auto style = [page](PedalPlayingStyle s)
    { return [page, s] { click(page->styleRow()->card(s)); }; };
    const auto heel = [page](PedalHeelPosition h)
    { return [page, h] { click(page->heelRow()->choice(h)); }; };
    const auto pedal = [page](PedalAssignmentDirection d, PedalAssignmentItem i)
    { return [page, d, i] { click(page->assignmentRow(d)->choice(i)); }; };
    struct Step
    {
        const char* name;
        std::function<void()> choose;
        std::vector<std::string> sent;
    };
    const Step steps[] = {
        {"heel up", heel(PedalHeelPosition::up), {"setPedalPlayingStyle(true, 68, 102, 30)"}},
        {"medium again", style(PedalPlayingStyle::medium), {"setPedalPlayingStyle(true, 68, 102, 30)"}},
        {"heel down", heel(PedalHeelPosition::down), {"setPedalPlayingStyle(false, 121, 52, 30)"}},
        {"soft", style(PedalPlayingStyle::soft), {"setPedalPlayingStyle(false, 66, 34, 30)"}},
        {"right hi-hat",
         pedal(PedalAssignmentDirection::right, PedalAssignmentItem::hiHat),
         {"setPedalDrumkitRole(3, 4)"}},
        {"right hi-hat again",
         pedal(PedalAssignmentDirection::right, PedalAssignmentItem::hiHat),
         {"setPedalDrumkitRole(3, 4)"}},
        {"left kick",
         pedal(PedalAssignmentDirection::left, PedalAssignmentItem::kick),
         {"setPedalDrumkitRole(2, 3)"}},
    };
    for (const Step& step : steps)
    {
        const std::size_t first = fake.calls().size();
        step.choose();
        ASSERT_TRUE(flushEvents());
        EXPECT_EQ(pedalCalls(first), step.sent) << step.name;
    }
    // The panel follows the model.
    EXPECT_TRUE(page->styleRow()->card(PedalPlayingStyle::soft)->isSelected());
    EXPECT_EQ(page->styleRow()->card(PedalPlayingStyle::soft)->imagePath(),
              QStringLiteral("assets/images/hardware/pedal-soft-selected.png"));
    EXPECT_EQ(page->styleRow()->card(PedalPlayingStyle::hard)->imagePath(),
              QStringLiteral("assets/images/hardware/pedal-hard.png"));
    EXPECT_TRUE(page->heelRow()->choice(PedalHeelPosition::down)->isSelected());
    EXPECT_TRUE(page->assignmentRow(PedalAssignmentDirection::right)
                    ->choice(PedalAssignmentItem::hiHat)
                    ->isSelected());
    EXPECT_EQ(kit.pedalAssignmentItemLeft(), PedalAssignmentItem::kick);
}

TEST_F(FootScreenTest, ClosingRunsTheHeelThenTheFootBackwardAndPops)
{
    ASSERT_NO_FATAL_FAILURE(startAt(800));
    DrumKitModel& kit = *models().get<DrumKitModel>();
    struct Case
    {
        PedalHeelPosition heel;
        int heelBackMs; // before the foot animation starts back
    };
    for (const Case& c : {Case{PedalHeelPosition::up, 750}, Case{PedalHeelPosition::down, 0}})
    {
        kit.sendVolantix2PositionPosition(c.heel, PedalPlayingStyle::medium);
        const int routes = navigator()->routeCount();
        auto* page = new Volantix2FootScreen(models(), {}, &ticker);
        open(page);
        QPointer<QWidget> alive(page);
        run(1690);
        EXPECT_FALSE(page->heelShown());
        EXPECT_FALSE(page->panelShown());
        run(20);
        // The heel animation takes the foot animation's place; with the
        // heel up it runs forward, with it down it stays at its start.
        EXPECT_TRUE(page->heelShown());
        EXPECT_TRUE(page->panelShown());
        EXPECT_EQ(page->frame()->animationView()->animation(), page->heelAnimation());
        run(760);
        EXPECT_EQ(page->heelController().value(), c.heel == PedalHeelPosition::up ? 1.0 : 0.0);

        press(page->doneButton());
        EXPECT_TRUE(page->isClosing());
        if (c.heelBackMs > 0)
        {
            run(c.heelBackMs - 10);
            EXPECT_TRUE(page->heelShown());
            EXPECT_EQ(page->footController().value(), 1.0);
            run(20);
        }
        EXPECT_FALSE(page->heelShown());
        EXPECT_EQ(page->frame()->animationView()->animation(), page->footAnimation());
        EXPECT_EQ(page->footController().status(), AnimationController::Status::reverse);
        EXPECT_FALSE(page->panelShown());
        // A back request while closing is ignored.
        EXPECT_TRUE(navigator()->handleBack());
        EXPECT_EQ(navigator()->currentPage(), page);
        run(1650);
        EXPECT_EQ(navigator()->currentPage(), page);
        run(60);
        EXPECT_TRUE(waitFor([&] { return navigator()->routeCount() == routes; }));
        EXPECT_TRUE(waitFor([&] { return alive.isNull(); }));
    }
}

TEST_F(FootScreenTest, ThePanelFadesInOver300MsOnceTheFootAnimationCompletesAndOutWhenItRunsBack)
{
    ASSERT_NO_FATAL_FAILURE(startAt(800));
    auto* page = new Volantix2FootScreen(models(), {}, &ticker);
    open(page);
    runToFootCompleted(page);
    ASSERT_EQ(page->footController().status(), AnimationController::Status::completed);
    ASSERT_TRUE(flushEvents());
    // Without a heel position the heel animation stands still: what lies
    // behind the panel is the page's background with the set's drawing.
    QImage behind(page->frame()->size(), QImage::Format_ARGB32_Premultiplied);
    behind.fill(page->scaffold()->options().backgroundColor);
    page->frame()->render(&behind, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage panel(page->panel()->size(), QImage::Format_ARGB32_Premultiplied);
    panel.fill(Qt::transparent);
    page->panel()->render(&panel, QPoint(), QRegion(), QWidget::DrawChildren);
    // A spot where the panel and what lies behind it differ most.
    const QRect panelShown = shownRect(page->panel());
    QPoint spot;
    int most = -1;
    for (int y = 0; y < panel.height(); y += 4)
    {
        for (int x = 0; x < panel.width(); x += 4)
        {
            const QPoint inFrame = page->frame()->mapFrom(page, page->panel()->mapTo(page, QPoint(x, y)));
            if (qAlpha(panel.pixel(x, y)) < 255 || !behind.rect().contains(inFrame))
            {
                continue;
            }
            const QColor a = panel.pixelColor(x, y);
            const QColor b = behind.pixelColor(inFrame);
            const int difference =
                std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            if (difference > most)
            {
                most = difference;
                spot = QPoint(x, y);
            }
        }
    }
    ASSERT_GT(most, 150);
    const QColor panelColor = panel.pixelColor(spot);
    const QColor behindColor =
        behind.pixelColor(page->frame()->mapFrom(page, page->panel()->mapTo(page, spot)));
    const QPoint shownSpot = panelShown.topLeft() + spot;

    struct Step
    {
        int ms; // since the foot animation completed
        double opacity;
    };
    int at = 0;
    for (const Step& step : {Step{0, 0.0}, Step{150, 0.5}, Step{300, 1.0}})
    {
        run(step.ms - at);
        at = step.ms;
        EXPECT_DOUBLE_EQ(page->panelFade().opacity(), step.opacity) << step.ms;
        // The window shows it once it has repainted.
        const QColor expected = mix(behindColor, panelColor, step.opacity);
        waitFor([&] { return alike(shownNow().pixelColor(shownSpot), expected); });
        EXPECT_TRUE(alike(shownNow().pixelColor(shownSpot), expected)) << step.ms << " ms";
        if (step.ms == 150)
        {
            QDir().mkpath(QString::fromUtf8(KADENZO_SCREENSHOT_DIR));
            shownNow().save(QString::fromUtf8(KADENZO_SCREENSHOT_DIR) +
                            QStringLiteral("/sensor_hub_foot_panel_fading.png"));
        }
    }
    EXPECT_TRUE(page->panel()->isVisible());

    // Closing (the heel at its start) runs the foot animation back at once:
    // the panel fades out with it and then takes no clicks.
    press(page->doneButton());
    EXPECT_FALSE(page->panelShown());
    run(150);
    EXPECT_DOUBLE_EQ(page->panelFade().opacity(), 0.5);
    EXPECT_TRUE(page->panel()->isVisible());
    run(150);
    EXPECT_DOUBLE_EQ(page->panelFade().opacity(), 0.0);
    EXPECT_FALSE(page->panel()->isVisible());
}

TEST_F(FootScreenTest, ThePanelStaysDrawnWhenItScrollsDuringAndAfterItsFade)
{
    ASSERT_NO_FATAL_FAILURE(startAt(600));
    reportRecords(*models().get<FirmwareModel>(), {{6, 0x34, 1}, {1, 0x21, 5}});
    auto* page = new Volantix2FootScreen(models(), {}, &ticker);
    open(page);
    runToFootCompleted(page);
    run(100);
    ASSERT_GT(page->panelFade().opacity(), 0.0);
    ASSERT_LT(page->panelFade().opacity(), 1.0);
    QScrollBar* bar = page->panel()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 40) << "the panel needs to scroll";
    KadenzoButton* done = page->doneButton();

    struct Step
    {
        const char* name;
        int runMs; // before scrolling
        int scrollTo;
    };
    const Step steps[] = {
        {"during the fade, down", 0, bar->maximum()},
        {"during the fade, up", 50, 0},
        {"after the fade, down", 200, bar->maximum()},
        {"after the fade, half way", 0, bar->maximum() / 2},
    };
    for (const Step& step : steps)
    {
        run(step.runMs);
        ASSERT_TRUE(flushEvents());
        const int doneTop = done->mapTo(page, QPoint()).y();
        const int from = bar->value();
        bar->setValue(step.scrollTo);
        ASSERT_TRUE(flushEvents());
        EXPECT_EQ(done->mapTo(page, QPoint()).y(), doneTop - (step.scrollTo - from)) << step.name;
        // The window comes to show the panel as it is drawn afresh: its
        // rows moved with the scroll, nothing left blank or stale.
        const QRect area = shownRect(page->panel());
        const auto differing = [&]
        {
            const QImage shown = shownNow().copy(area).convertToFormat(QImage::Format_RGB32);
            const QImage fresh = drawnAfresh().copy(area).convertToFormat(QImage::Format_RGB32);
            int count = 0;
            for (int y = 0; y < shown.height(); ++y)
            {
                const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
                const auto* b = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
                for (int x = 0; x < shown.width(); ++x)
                {
                    count += std::abs(qRed(a[x]) - qRed(b[x])) > 2 ||
                             std::abs(qGreen(a[x]) - qGreen(b[x])) > 2 ||
                             std::abs(qBlue(a[x]) - qBlue(b[x])) > 2;
                }
            }
            return count;
        };
        waitFor([&] { return differing() == 0; });
        EXPECT_EQ(differing(), 0) << step.name;
        // And drawn afresh, the rows are there: text and pictures, not a
        // blank sheet.
        const QImage fresh = drawnAfresh().copy(area);
        int dark = 0;
        for (int y = 0; y < fresh.height(); ++y)
        {
            for (int x = 0; x < fresh.width(); ++x)
            {
                dark += qGray(fresh.pixel(x, y)) < 200;
            }
        }
        EXPECT_GT(dark, fresh.width() * fresh.height() / 100) << step.name;
    }
}

TEST_F(FootScreenTest, ABackRequestWhileOpeningReversesTheFootAnimation)
{
    ASSERT_NO_FATAL_FAILURE(startAt(800));
    const int routes = navigator()->routeCount();
    auto* page = new Volantix2FootScreen(models(), {}, &ticker);
    open(page);
    QPointer<QWidget> alive(page);
    run(600);
    const double at = page->footController().value();
    EXPECT_NEAR(at, 600.0 / 1700.0, 0.01);
    EXPECT_TRUE(navigator()->handleBack());
    run(300);
    EXPECT_LT(page->footController().value(), at);
    EXPECT_FALSE(page->panelShown());
    EXPECT_FALSE(page->heelShown());
    run(320);
    EXPECT_TRUE(waitFor([&] { return navigator()->routeCount() == routes; }));
    EXPECT_TRUE(waitFor([&] { return alive.isNull(); }));
}

TEST_F(FootScreenTest, EachSettingTitleOpensItsExplanationSheet)
{
    ASSERT_NO_FATAL_FAILURE(startAt(800));
    Navigator* window = ownWindow(QSize(1000, 600));
    Volantix2FootScreen* page = openFoot(window);
    const QList<PedalTitleWidget*> titles = page->panel()->findChildren<PedalTitleWidget*>();
    ASSERT_EQ(titles.size(), 2);
    struct Case
    {
        PedalConfigurationType type;
        const char* title;
        const char* description;
    };
    const Case cases[] = {
        {PedalConfigurationType::heelPosition, "Heel Position", "Play with heel down for controlled"},
        {PedalConfigurationType::pedalPlayingStyle, "Pedal Playing Style", "Explore different presets"},
    };
    for (const Case& c : cases)
    {
        PedalTitleWidget* title = titles[0]->type() == c.type ? titles[0] : titles[1];
        EXPECT_EQ(title->title(), QString::fromLatin1(c.title));
        const int routes = window->routeCount();
        click(title);
        auto* dialog = window->findChild<PedalConfigurationDialog*>();
        ASSERT_NE(dialog, nullptr) << c.title;
        EXPECT_EQ(dialog->type(), c.type);
        EXPECT_TRUE(dialog->description().startsWith(QString::fromLatin1(c.description))) << c.title;
        EXPECT_EQ(dialog->size(), QSize(375, 280));
        EXPECT_EQ(dialog->okButton()->title(), QStringLiteral("OK"));
        if (c.type == PedalConfigurationType::heelPosition)
        {
            save(*window, QStringLiteral("sensor_hub_foot_explanation"));
        }
        press(dialog->okButton());
        EXPECT_EQ(window->routeCount(), routes);
        ASSERT_TRUE(waitFor([&] { return window->findChild<PedalConfigurationDialog*>() == nullptr; }));
    }
}

} // namespace
} // namespace kadenzo::test

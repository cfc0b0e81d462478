// Widgets with a drop shadow (an open picker's list, toasts and banners)
// inside the scaled canvas: at every canvas scale the widget is drawn where
// and as large as its layout puts it, and its shadow is the one drawn at
// scale 1, scaled with the rest of the picture.
#include "shared_widgets_test_support.h"
#include "support/canvas_shadow_probe.h"
#include "support/manual_clock.h"
#include "utils/context/app_context.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/feedback/kadenzo_notification.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/inputs/kadenzo_picker.h"
#include "widgets/navigation/navigator.h"

#include <QListWidget>
#include <QVariantAnimation>

#include <functional>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// A canvas showing a plain page of one colour in a navigator.
struct ShadowScene
{
    explicit ShadowScene(const QColor& color, QSize window)
    {
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, color);
        page->setPalette(palette);
        navigator = new Navigator(page);
        canvas.setRoot(navigator);
        canvas.resize(window);
        canvas.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&canvas));
        EXPECT_TRUE(flushEvents());
    }

    ScaledCanvas canvas;
    QWidget* page = new QWidget;
    Navigator* navigator = nullptr;
};

// What a case shows: the widget that draws the shadowed box (hidden for the
// picture without it) and the box in canvas units.
struct Shadowed
{
    QWidget* widget = nullptr;
    QRectF box;
};

QRectF inCanvas(QWidget* widget, const QRect& rect, QWidget* root)
{
    return {QPointF(widget->mapTo(root, rect.topLeft())), QSizeF(rect.size())};
}

// Holds a toast or banner fully in, at rest.
Shadowed fullyIn(TransientEntry* entry, Navigator* navigator)
{
    entry->animation()->pause();
    entry->animation()->setCurrentTime(TransientEntry::kAnimationMs);
    return {entry, inCanvas(entry, entry->boxRect(), navigator)};
}

struct ShadowCase
{
    const char* name;
    QColor page;
    // Shows the widget on the scene.
    std::function<Shadowed(ShadowScene&)> show;
    // How far the shadow is measured below the box and beside it (0: not
    // beside, the box spans the canvas); the box's body is looked for when
    // it differs from the page by more than `bodyContrast` (0: not).
    double below;
    double beside;
    int bodyContrast;
};

class CanvasShadowTest : public testing::Test
{
protected:
    CanvasShadowTest() { appContext().overlayClock = &clock; }
    ~CanvasShadowTest() override { appContext().overlayClock = nullptr; }

    ManualClock clock;
};

// The pictures of a scene with and without the shadowed widget.
struct ScenePictures
{
    CanvasPicture with;
    CanvasPicture without;
    QRectF box;
};

ScenePictures drawScene(const ShadowCase& shadowCase, QSize window, double pixelRatio)
{
    ShadowScene scene(shadowCase.page, window);
    const Shadowed shadowed = shadowCase.show(scene);
    EXPECT_NE(shadowed.widget, nullptr);
    if (!shadowed.widget)
    {
        return {};
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ScenePictures pictures;
    pictures.box = shadowed.box;
    pictures.with = drawCanvasPicture(scene.canvas, pixelRatio);
    shadowed.widget->hide();
    pictures.without = drawCanvasPicture(scene.canvas, pixelRatio);
    return pictures;
}

TEST_F(CanvasShadowTest, ShadowedWidgetsAreTheScaledPictureOfScaleOneAtEveryCanvasScale)
{
    const ShadowCase cases[] = {
        {"picker_open", Qt::black,
         [](ShadowScene& scene)
         {
             auto* picker = new KadenzoPicker({QStringLiteral("64 samples"), QStringLiteral("128 samples"),
                                               QStringLiteral("256 samples"), QStringLiteral("512 samples")},
                                              QStringLiteral("256 samples"), {}, scene.page);
             picker->setGeometry(320, 180, 360, KadenzoPicker::kFieldHeight);
             picker->show();
             picker->setOpen(true);
             QListWidget* menu = picker->menu();
             return Shadowed{menu, inCanvas(menu, menu->rect(), scene.navigator)};
         },
         28, 24, 120},
        {"toast", Qt::white,
         [](ShadowScene& scene)
         {
             return fullyIn(
                 KadenzoToast::showToast(scene.navigator, QStringLiteral("The song could not be loaded.")),
                 scene.navigator);
         },
         40, 0, 0},
        {"banner", Qt::white,
         [](ShadowScene& scene)
         {
             return fullyIn(KadenzoNotification::show(scene.navigator, QStringLiteral("New assignment"),
                                                      QStringLiteral("Your teacher sent you a song."), {}),
                            scene.navigator);
         },
         40, 7, 0},
    };
    for (const ShadowCase& shadowCase : cases)
    {
        for (const CanvasScaleCase& scale : kCanvasScaleCases)
        {
            SCOPED_TRACE(testing::Message() << shadowCase.name << " at scale " << scale.name);
            // The same layout unscaled: a window as large as the canvas.
            const QSize canvasSize = computeCanvasScale(QSizeF(scale.window), 1.0).canvas.toSize();
            const ScenePictures reference = drawScene(shadowCase, canvasSize, 1.0);
            const ScenePictures drawn = drawScene(shadowCase, scale.window, scale.pixelRatio);
            ASSERT_FALSE(drawn.box.isEmpty());
            ASSERT_EQ(drawn.box, reference.box);
            QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOT_DIR));
            drawn.with.image.save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/canvas_shadow_%1_at_%2.png")
                                      .arg(QLatin1String(shadowCase.name), QLatin1String(scale.name)));

            const QRectF box = drawn.box;
            if (shadowCase.bodyContrast > 0)
            {
                const double reach = std::max(shadowCase.below, shadowCase.beside);
                const QRectF body =
                    changedArea(drawn.with, drawn.without, box.adjusted(-reach, -reach, reach, reach),
                                shadowCase.bodyContrast);
                // Edges land on whole device pixels.
                const double slack = 1.0 + 1.0 / drawn.with.scale;
                EXPECT_NEAR(body.left(), box.left(), slack);
                EXPECT_NEAR(body.top(), box.top(), slack);
                EXPECT_NEAR(body.right(), box.right(), slack);
                EXPECT_NEAR(body.bottom(), box.bottom(), slack);
            }
            // The darkness away from the box's edges (clear of their
            // antialiasing), in canvas units.
            constexpr int kSteps = 24;
            constexpr double kTolerance = 4;
            const QPointF belowFrom(box.center().x(), box.bottom() + 1.5);
            const QPointF belowTo(box.center().x(), box.bottom() + shadowCase.below);
            EXPECT_TRUE(sameProfile(
                shadowProfile(drawn.with, drawn.without, belowFrom, belowTo, kSteps),
                shadowProfile(reference.with, reference.without, belowFrom, belowTo, kSteps), kTolerance))
                << "below the box";
            if (shadowCase.beside > 0)
            {
                const QPointF besideFrom(box.left() - 1.5, box.center().y());
                const QPointF besideTo(box.left() - shadowCase.beside, box.center().y());
                EXPECT_TRUE(sameProfile(
                    shadowProfile(drawn.with, drawn.without, besideFrom, besideTo, kSteps),
                    shadowProfile(reference.with, reference.without, besideFrom, besideTo, kSteps),
                    kTolerance))
                    << "beside the box";
            }
        }
    }
}

} // namespace
} // namespace kadenzo::test

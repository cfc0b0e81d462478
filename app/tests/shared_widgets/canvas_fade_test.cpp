// Shared widgets that fade (a pressed button's content, toasts and banners
// coming in, a pressed toast, a route fading in) inside the scaled canvas, at
// canvas scales other than 1: mid-fade each is drawn where it is at rest.
#include "shared_widgets_test_support.h"
#include "support/canvas_fade_probe.h"
#include "support/manual_clock.h"
#include "utils/context/app_context.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/canvas_drop_shadow_effect.h"
#include "widgets/canvas/canvas_opacity_effect.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/feedback/kadenzo_notification.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/navigator.h"

#include <QBackingStore>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

QLabel* coloredLabel(const QString& text, const QString& colors, QWidget* parent = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("QLabel { %1; font-size: 22px; font-weight: bold; }").arg(colors));
    return label;
}

QWidget* filled(const QColor& color, QWidget* parent = nullptr)
{
    auto* widget = new QWidget(parent);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    return widget;
}

// Paints its whole rectangle itself and tells Qt so.
class OpaquePainter : public QWidget
{
public:
    OpaquePainter(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};

// `root` on `canvas` in a window of `size`, shown and drawn.
testing::AssertionResult showsOn(ScaledCanvas& canvas, QWidget* root, QSize size)
{
    canvas.setRoot(root);
    canvas.resize(size);
    canvas.show();
    if (!QTest::qWaitForWindowExposed(&canvas) || !flushEvents())
    {
        return testing::AssertionFailure() << "the canvas was not shown";
    }
    return testing::AssertionSuccess();
}

// The canvas drawn over `stale`, the colour a pixel nothing paints keeps.
QImage drawnOver(ScaledCanvas& canvas, double pixelRatio, const QColor& stale)
{
    QImage image(canvas.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(stale);
    static_cast<QWidget&>(canvas).render(&image);
    return image;
}

// The device pixels of `widget` on the canvas's viewport, less `inset`
// pixels at each edge (where a scaled canvas mixes it with its surround).
QRect devicePixelsOf(ScaledCanvas& canvas, const QWidget* widget, double pixelRatio, int inset)
{
    const QRectF onScene(widget->mapTo(canvas.root(), QPoint()), widget->size());
    const QRectF onViewport = canvas.viewportTransform().mapRect(onScene);
    const QRectF onCanvas = onViewport.translated(QPointF(canvas.viewport()->mapTo(&canvas, QPoint())));
    return QRectF(onCanvas.topLeft() * pixelRatio, onCanvas.size() * pixelRatio)
        .toAlignedRect()
        .adjusted(inset, inset, -inset, -inset);
}

// The pixels of `pixels` where `shown` is not `rest` over `beneath` at
// `opacity` (a little rounding allowed); reports the first.
int notMixed(const QImage& shown, const QImage& rest, const QImage& beneath, double opacity,
             const QRect& pixels, QString* first)
{
    int wrong = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
    {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
        {
            const QColor s = shown.pixelColor(x, y);
            const QColor r = rest.pixelColor(x, y);
            const QColor b = beneath.pixelColor(x, y);
            const auto off = [opacity](int shownValue, int restValue, int beneathValue)
            { return std::abs(shownValue - (opacity * restValue + (1 - opacity) * beneathValue)); };
            if (std::max({off(s.red(), r.red(), b.red()), off(s.green(), r.green(), b.green()),
                          off(s.blue(), r.blue(), b.blue())}) > 3)
            {
                if (wrong++ == 0 && first)
                {
                    *first = QStringLiteral("%1,%2 shows %3 (at rest %4, beneath %5)")
                                 .arg(x)
                                 .arg(y)
                                 .arg(s.name(), r.name(), b.name());
                }
            }
        }
    }
    return wrong;
}

// A white page with a button away from the canvas's top-left corner.
struct FadeScene
{
    QWidget* page = new QWidget;
    KadenzoButton* button = nullptr;
    Navigator* navigator = nullptr;
};

// The first widget under `root` (itself included) that carries an effect.
QWidget* withEffect(QWidget* root)
{
    if (root->graphicsEffect())
    {
        return root;
    }
    for (QWidget* child : root->findChildren<QWidget*>())
    {
        if (child->graphicsEffect())
        {
            return child;
        }
    }
    return nullptr;
}

// Holds a transient entry halfway through coming in.
QWidget* halfwayIn(TransientEntry* entry)
{
    entry->animation()->pause();
    entry->animation()->setCurrentTime(TransientEntry::kAnimationMs / 2);
    return entry;
}

struct FadeCase
{
    const char* name;
    // Starts the fade and holds it halfway; returns the widget with the effect.
    std::function<QWidget*(FadeScene&)> start;
};

class CanvasFadeTest : public testing::Test
{
protected:
    CanvasFadeTest() { appContext().overlayClock = &clock; }
    ~CanvasFadeTest() override { appContext().overlayClock = nullptr; }

    ManualClock clock;
};

TEST_F(CanvasFadeTest, FadingSharedWidgetsAreDrawnWhereTheyLieAtEveryCanvasScale)
{
    const FadeCase cases[] = {
        {"button_icon",
         [](FadeScene& scene)
         {
             scene.button->setChild(coloredLabel(QStringLiteral("Play"), QStringLiteral("color: #1d6fe0")));
             QTest::mousePress(scene.button, Qt::LeftButton, {}, scene.button->boxRect().center());
             return scene.button->child();
         }},
        {"button_bottom_row",
         [](FadeScene& scene)
         {
             scene.button->setBottomRow(
                 coloredLabel(QStringLiteral("12 songs"), QStringLiteral("color: #c62828")));
             QTest::mousePress(scene.button, Qt::LeftButton, {}, scene.button->boxRect().center());
             return scene.button->bottomRow();
         }},
        {"toast_coming_in",
         [](FadeScene& scene)
         {
             return halfwayIn(
                 KadenzoToast::showToast(scene.navigator, QStringLiteral("The song could not be loaded.")));
         }},
        {"toast_pressed",
         [](FadeScene& scene) -> QWidget*
         {
             KadenzoToastWidget* toast = KadenzoToast::showToastWithDescription(
                 scene.navigator, QStringLiteral("Invitation sent"), [] {});
             toast->animation()->setCurrentTime(TransientEntry::kAnimationMs);
             QTest::mousePress(toast, Qt::LeftButton, {}, toast->boxRect().center());
             for (QWidget* child : toast->findChildren<QWidget*>())
             {
                 if (child->graphicsEffect())
                 {
                     return child;
                 }
             }
             return nullptr;
         }},
        {"banner_coming_in",
         [](FadeScene& scene)
         {
             return halfwayIn(KadenzoNotification::show(scene.navigator, QStringLiteral("New assignment"),
                                                        QStringLiteral("Your teacher sent you a song."), {}));
         }},
        {"route_fading_in",
         [](FadeScene& scene) -> QWidget*
         {
             auto* page = new QWidget;
             coloredLabel(QStringLiteral("Next page"), QStringLiteral("color: white; background: #2e7d32"),
                          page)
                 ->setGeometry(260, 180, 320, 140);
             PushOptions options;
             options.crossDissolve = true;
             scene.navigator->push(page, options);
             QWidget* frame = page;
             while (frame->parentWidget() != scene.navigator)
             {
                 frame = frame->parentWidget();
             }
             QWidget* faded = withEffect(frame);
             if (!faded)
             {
                 return nullptr;
             }
             auto* fade = faded->graphicsEffect()->findChild<QPropertyAnimation*>();
             if (!fade)
             {
                 return nullptr;
             }
             fade->pause();
             fade->setCurrentTime(fade->duration() / 2);
             return faded;
         }},
    };
    for (const FadeCase& fadeCase : cases)
    {
        for (const CanvasScaleCase& scale : kCanvasScaleCases)
        {
            SCOPED_TRACE(testing::Message() << fadeCase.name << " at scale " << scale.name);
            FadeScene scene;
            scene.page->setAutoFillBackground(true);
            QPalette palette = scene.page->palette();
            palette.setColor(QPalette::Window, Qt::white);
            scene.page->setPalette(palette);
            scene.button = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::regular,
                                             QStringLiteral("Start"), scene.page);
            scene.button->setGeometry(340, 260, 260, 90);
            ScaledCanvas canvas;
            scene.navigator = new Navigator(scene.page);
            canvas.setRoot(scene.navigator);
            canvas.resize(scale.window);
            canvas.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
            ASSERT_TRUE(flushEvents());
            QWidget* subject = fadeCase.start(scene);
            ASSERT_NE(subject, nullptr);
            const FadeProbe probe =
                probeFade(canvas, subject, scale.pixelRatio,
                          QStringLiteral("canvas_fade_%1_at_%2")
                              .arg(QLatin1String(fadeCase.name), QLatin1String(scale.name)));
            EXPECT_TRUE(drawnInPlace(probe));
        }
    }
}

// Qt has a widget's ancestors paint nothing under its descendants that
// paint opaque. Faded, such a descendant shows its own drawing over what
// lies beneath the fading widget (the page, a card below it), not over
// whatever the device held there (magenta here), half faded and faded out.
TEST(CanvasOpacityEffectOverOpaqueDescendants, TheyShowOverWhatLiesBeneathTheFadingWidget)
{
    const struct
    {
        const char* name;
        // Adds the opaque descendant to the fading widget, returns it.
        std::function<QWidget*(QWidget*)> add;
    } cases[] = {
        {"filled background",
         [](QWidget* faded)
         {
             QWidget* child = filled(QColor(0x1d, 0x6f, 0xe0), faded);
             child->setGeometry(20, 30, 260, 90);
             return child;
         }},
        {"opaque paint event",
         [](QWidget* faded)
         {
             auto* child = new OpaquePainter(QColor(0xc6, 0x28, 0x28), faded);
             child->setGeometry(20, 30, 260, 90);
             return child;
         }},
        {"scroll area",
         [](QWidget* faded) -> QWidget*
         {
             auto* scroll = new QScrollArea(faded);
             scroll->setFrameShape(QFrame::NoFrame);
             scroll->setGeometry(20, 30, 260, 90);
             // Its viewport fills its background.
             QWidget* viewport = scroll->viewport();
             QPalette palette = viewport->palette();
             palette.setColor(viewport->backgroundRole(), QColor(0xf0, 0xc0, 0x40));
             viewport->setPalette(palette);
             return viewport;
         }},
        {"inside a plain box",
         [](QWidget* faded)
         {
             auto* box = new QWidget(faded);
             box->setGeometry(10, 20, 300, 120);
             QWidget* child = filled(QColor(0x2e, 0x7d, 0x32), box);
             child->setGeometry(10, 10, 260, 90);
             return child;
         }},
        {"inside a box fading too",
         [](QWidget* faded)
         {
             auto* box = new QWidget(faded);
             box->setGeometry(10, 20, 300, 120);
             auto* inner = new CanvasOpacityEffect(box);
             inner->setOpacity(0.5);
             box->setGraphicsEffect(inner);
             QWidget* child = filled(QColor(0x6a, 0x1b, 0x9a), box);
             child->setGeometry(10, 10, 260, 90);
             return child;
         }},
    };
    for (const CanvasScaleCase& scale : kCanvasScaleCases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << scale.name);
        // Each case in a quarter of the page: the fading widget, and beneath
        // its left part a card that paints over the page.
        QWidget* page = filled(Qt::white);
        struct Placed
        {
            const char* name;
            QWidget* faded;
            QWidget* descendant;
            CanvasOpacityEffect* effect;
        };
        std::vector<Placed> placed;
        for (const auto& descendant : cases)
        {
            const int index = int(placed.size());
            const QPoint corner(60 + index % 2 * 480, 40 + index / 2 * 240);
            coloredLabel(QStringLiteral("Card"), QStringLiteral("color: black; background: #ffe0b2"), page)
                ->setGeometry(QRect(corner + QPoint(-50, -20), QSize(200, 200)));
            auto* faded = new QWidget(page);
            faded->setGeometry(QRect(corner, QSize(400, 200)));
            QWidget* child = descendant.add(faded);
            auto* effect = new CanvasOpacityEffect(faded);
            faded->setGraphicsEffect(effect);
            placed.push_back({descendant.name, faded, child, effect});
        }
        ScaledCanvas canvas;
        ASSERT_TRUE(showsOn(canvas, page, scale.window));

        const QColor stale(0xff, 0x00, 0xff);
        for (const Placed& each : placed)
        {
            each.effect->setEnabled(false);
        }
        const QImage rest = drawnOver(canvas, scale.pixelRatio, stale);
        for (const Placed& each : placed)
        {
            each.effect->setEnabled(true);
            each.faded->hide();
        }
        const QImage beneath = drawnOver(canvas, scale.pixelRatio, stale);
        for (const Placed& each : placed)
        {
            each.faded->show();
        }
        for (const double opacity : {0.5, 0.0})
        {
            for (const Placed& each : placed)
            {
                each.effect->setOpacity(opacity);
            }
            const QImage shown = drawnOver(canvas, scale.pixelRatio, stale);
            shown.save(QStringLiteral(KADENZO_SCREENSHOT_DIR
                                      "/canvas_fade_over_opaque_descendants_at_%1_scale_%2.png")
                           .arg(opacity)
                           .arg(QLatin1String(scale.name)));
            for (const Placed& each : placed)
            {
                QString first;
                EXPECT_EQ(notMixed(shown, rest, beneath, opacity,
                                   devicePixelsOf(canvas, each.descendant, scale.pixelRatio, 2), &first),
                          0)
                    << each.name << " at opacity " << opacity << ": " << first.toStdString();
            }
        }
    }
}

// A dialog fading in through the navigator, its panel filling its
// background: on the window each frame shows the panel over the page at
// that frame's opacity, not over what an earlier frame left there.
TEST(CanvasOpacityEffectOverOpaqueDescendants, AFadingDialogShowsNoEarlierFrameOnTheWindow)
{
    for (const QSize window : {QSize(1000, 900), QSize(1000, 600), QSize(1000, 560)})
    {
        SCOPED_TRACE(testing::Message() << window.width() << "x" << window.height());
        // A page of text on the navigator's own background.
        auto* page = new QWidget();
        coloredLabel(QStringLiteral("Your songs"), QStringLiteral("color: #333333"), page)
            ->setGeometry(100, 100, 700, 500);
        auto* navigator = new Navigator(page);
        QPalette palette = navigator->palette();
        palette.setColor(QPalette::Window, QColor(0xf4, 0xf6, 0xf8));
        navigator->setPalette(palette);
        ScaledCanvas canvas;
        canvas.setRoot(navigator);
        canvas.resize(window);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
        ASSERT_TRUE(flushEvents());

        QWidget* panel = filled(QColor(0x1d, 0x6f, 0xe0));
        panel->setFixedSize(420, 260);
        navigator->showDialog(panel, DialogOptions{}, {}, {TransitionKind::fade, 300, false});
        QWidget* route = panel->parentWidget();
        ASSERT_NE(route, nullptr);
        ASSERT_NE(route->graphicsEffect(), nullptr);
        auto* fade = route->graphicsEffect()->findChild<QPropertyAnimation*>();
        ASSERT_NE(fade, nullptr);
        fade->pause();
        ASSERT_TRUE(flushEvents());
        const auto shownAt = [&](int ms)
        {
            fade->setCurrentTime(ms);
            // What the window shows, once the canvas has painted what changed.
            canvas.viewport()->repaint();
            return static_cast<QImage*>(canvas.backingStore()->paintDevice())->copy();
        };
        shownAt(fade->duration() * 3 / 4);
        const QImage shown = shownAt(fade->duration() / 10);
        const double opacity = route->graphicsEffect()->property("opacity").toDouble();
        ASSERT_GT(opacity, 0.0);
        ASSERT_LT(opacity, 0.5);
        route->graphicsEffect()->setEnabled(false);
        const QImage rest = drawnOver(canvas, 1.0, Qt::magenta);
        route->graphicsEffect()->setEnabled(true);
        route->hide();
        const QImage beneath = drawnOver(canvas, 1.0, Qt::magenta);
        route->show();
        shown.save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/canvas_fading_dialog_%1x%2.png")
                       .arg(window.width())
                       .arg(window.height()));
        QString first;
        EXPECT_EQ(notMixed(shown, rest, beneath, opacity, devicePixelsOf(canvas, panel, 1.0, 2), &first), 0)
            << first.toStdString();
    }
}

// The program's window holds the canvas below its menu bar. A widget drawn
// through one of the canvas's effects is drawn whole there too, as it is
// with the effect off: Qt clipped it a menu bar's height short of its bottom.
TEST(CanvasEffectsBelowTheMenuBar, AWidgetWithAnEffectIsDrawnWholeWhereItLiesWithoutTheEffect)
{
    const struct
    {
        const char* name;
        std::function<QGraphicsEffect*(QWidget*)> effect;
    } cases[] = {{"opacity", [](QWidget* widget) { return new CanvasOpacityEffect(widget); }},
                 {"drop shadow", [](QWidget* widget) {
                      return new CanvasDropShadowEffect(widget, {{QColor(0, 0, 0, 60), {0, 2}, 6}}, 8);
                  }}};
    for (const auto& effectCase : cases)
    {
        SCOPED_TRACE(effectCase.name);
        for (const CanvasScaleCase& scale : kCanvasScaleCases)
        {
            SCOPED_TRACE(testing::Message() << "scale " << scale.name);
            QWidget window;
            auto* column = new QVBoxLayout(&window);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            auto* menuBar = new QWidget;
            menuBar->setFixedHeight(19);
            column->addWidget(menuBar);
            auto* canvas = new ScaledCanvas;
            column->addWidget(canvas);
            auto* page = new QWidget;
            page->setAutoFillBackground(true);
            QPalette palette = page->palette();
            palette.setColor(QPalette::Window, Qt::white);
            page->setPalette(palette);
            QLabel* card = coloredLabel(QStringLiteral("Edit Profile"),
                                        QStringLiteral("color: white; background: #1d6fe0"), page);
            card->setGeometry(300, 200, 300, 120);
            card->setGraphicsEffect(effectCase.effect(card));
            canvas->setRoot(page);
            window.resize(scale.window + QSize(0, 19));
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            ASSERT_TRUE(flushEvents());

            const auto drawn = [&]
            {
                QImage image(window.size() * scale.pixelRatio, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(scale.pixelRatio);
                image.fill(Qt::black);
                window.render(&image);
                return image;
            };
            const QImage withEffect = drawn();
            card->graphicsEffect()->setEnabled(false);
            const QImage without = drawn();
            card->graphicsEffect()->setEnabled(true);
            // The card's place on the window, in the image's pixels.
            const QRectF onScene(card->mapTo(page, QPoint()), card->size());
            const QRect inViewport = canvas->mapFromScene(onScene).boundingRect();
            const QRect inWindow = inViewport.translated(canvas->viewport()->mapTo(&window, QPoint()));
            const QRect pixels = QRectF(QPointF(inWindow.topLeft()) * scale.pixelRatio,
                                        QSizeF(inWindow.size()) * scale.pixelRatio)
                                     .toAlignedRect()
                                     .adjusted(2, 2, -2, -2);
            int differing = 0;
            int lowest = -1;
            for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            {
                for (int x = pixels.left(); x <= pixels.right(); ++x)
                {
                    const QRgb p = withEffect.pixel(x, y);
                    const QRgb q = without.pixel(x, y);
                    // Text smoothed on the effect's layer may round a little
                    // apart; a part left out differs by far more.
                    if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                  std::abs(qBlue(p) - qBlue(q))}) > 40)
                    {
                        ++differing;
                        lowest = y;
                    }
                }
            }
            withEffect.save(
                QStringLiteral(KADENZO_SCREENSHOT_DIR "/canvas_effect_below_menu_bar_%1_at_%2.png")
                    .arg(QString::fromLatin1(effectCase.name).replace(' ', '_'), QLatin1String(scale.name)));
            EXPECT_EQ(differing, 0) << "the card differs down to row " << lowest << " of " << pixels.bottom();
        }
    }
}

// The viewport fills no background of its own beneath the root: the root's
// opaque background covers the canvas, also at a scale whose last column
// it covers only in part; a root that lets what lies beneath show shows the
// viewport's colour there.
TEST(ScaledCanvasBackground, TheViewportColourShowsOnlyWhereTheRootLetsItThrough)
{
    const QColor rootColour(0x20, 0x40, 0x60);
    struct Case
    {
        const char* name;
        QSize window;
        bool translucent;
    };
    for (const Case& c : {Case{"opaque root", QSize(412, 800), false},
                          Case{"opaque root, scaled by 1.1", QSize(412, 700), false},
                          Case{"translucent root", QSize(412, 800), true}})
    {
        ScaledCanvas canvas;
        auto* root = new QWidget();
        QPalette palette = root->palette();
        palette.setColor(QPalette::Window, rootColour);
        root->setPalette(palette);
        root->setAttribute(Qt::WA_TranslucentBackground, c.translucent);
        canvas.setRoot(root);
        canvas.resize(c.window);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas)) << c.name;
        const QColor base = canvas.viewport()->palette().color(canvas.viewport()->backgroundRole());
        const QImage shown = canvas.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor inside = c.translucent ? base : rootColour;
        EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), inside) << c.name;
        for (int y = 0; y < shown.height(); ++y)
        {
            for (int x = 0; x < shown.width(); ++x)
            {
                const QColor pixel = shown.pixelColor(x, y);
                // Whole pixels show the root; a pixel it covers in part, a
                // mix of the root's colour and the viewport's.
                const auto between = [](int value, int a, int b)
                { return value >= std::min(a, b) && value <= std::max(a, b); };
                ASSERT_TRUE(between(pixel.red(), inside.red(), base.red()) &&
                            between(pixel.green(), inside.green(), base.green()) &&
                            between(pixel.blue(), inside.blue(), base.blue()))
                    << c.name << " at " << x << "," << y << ": " << pixel.name().toStdString();
                if (x < shown.width() - 1 && y < shown.height() - 1)
                {
                    ASSERT_EQ(pixel, inside) << c.name << " at " << x << "," << y;
                }
            }
        }
    }
}

} // namespace
// A page whose background is filled around opaque children of odd sizes
// and places, drawn over a colour nothing else has: at every canvas scale
// each device pixel is painted whole, by the page or by a child, so no row
// along a seam keeps part of what lay there before.
TEST(ScaledCanvasSeams, APageFilledAroundItsOpaqueChildrenLeavesNoPixelPartlyPainted)
{
    for (const CanvasScaleCase& scale : kCanvasScaleCases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << scale.name);
        QWidget* page = filled(Qt::white);
        for (int i = 0; i < 8; ++i)
        {
            (new OpaquePainter(Qt::blue, page))->setGeometry(37 + i * 71, 23 + i * 53, 50 + i, 31 + i);
        }
        ScaledCanvas canvas;
        ASSERT_TRUE(showsOn(canvas, page, scale.window));
        // White and blue share red and green; any share of magenta parts them.
        const QImage shown = drawnOver(canvas, scale.pixelRatio, QColor(0xff, 0x00, 0xff));
        int partly = 0;
        QString first;
        for (int y = 0; y < shown.height(); ++y)
        {
            for (int x = 0; x < shown.width(); ++x)
            {
                const QColor pixel = shown.pixelColor(x, y);
                if (std::abs(pixel.red() - pixel.green()) > 3 && partly++ == 0)
                {
                    first = QStringLiteral("%1,%2 shows %3").arg(x).arg(y).arg(pixel.name());
                }
            }
        }
        EXPECT_EQ(partly, 0) << first.toStdString();
    }
}

} // namespace kadenzo::test

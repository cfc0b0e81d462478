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

#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cstdlib>
#include <functional>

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
} // namespace kadenzo::test

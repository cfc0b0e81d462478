// The scaled canvas, the navigators, the text style pieces.
#include "shell_fixture.h"

#include "kadenzo_app.h"
#include "models/provider/model_registry.h"
#include "models/state/language_model.h"
#include "models/state/tab_bar_model.h"
#include "screens/main_layout.h"
#include "screens/tab_bar/bottom_navigation_bar.h"
#include "screens/tab_bar/tab_bar_widget.h"
#include "support/placeholder_screen.h"
#include "utils/geometry/canvas_scale.h"
#include "utils/geometry/media_query_extension.h"
#include "utils/styles/localization_extension.h"
#include "widgets/canvas/inner_shadow.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/drum_kit/drum_kit_widget.h"
#include "widgets/navigation/kadenzo_navigator.h"

#include <QLineEdit>
#include <QPainter>
#include <QTest>

namespace kadenzo::test
{
namespace
{

// Checks the shell from plain functions up to the running app. The first tests feed sample values
// to the scale, folder, transition and shadow functions or compare grabbed pixels; the CanvasTest
// ones need start() to succeed before they use the app, and then work through its navigator, tab
// bar and canvas. Two coordinate systems meet there: widgets are laid out in the root at canvas
// size, while clicks and grabbed pixels belong to the view, so points pass through mapTo() and
// then mapFromScene(). Results that arrive with events or animations are awaited before they are
// checked.
TEST(CanvasScaleTest, WindowsOfUpTo760AreLaidOutTallerAndDrawnSmaller)
{
    struct Case
    {
        QSizeF window;
        double pixelRatio;
        QSizeF canvas;
        double ratio;
    };
    // Both sides grow by the same ratio: 1000 × 700 at 1.1 becomes 1100 × 770. A height of 800
    // stays as it is at either pixel ratio, and 760 is still scaled. For lower windows the pixel
    // ratio matters: a height of 600 gives 1.35 at 1.25 and 1.5 at 1.5. A window with a side of 0
    // keeps its size and ratio 1.
    for (const Case c : {Case{{1000, 800}, 1, {1000, 800}, 1}, Case{{1000, 800}, 2, {1000, 800}, 1},
                         Case{{1000, 700}, 1, {1100, 770}, 1.1}, Case{{1000, 600}, 1.25, {1350, 810}, 1.35},
                         Case{{1000, 600}, 1.5, {1500, 900}, 1.5}, Case{{1000, 760}, 2, {2000, 1520}, 2},
                         Case{{1000, 0}, 1, {1000, 0}, 1}, Case{{0, 500}, 1.5, {0, 500}, 1}})
    {
        const CanvasScale scale = computeCanvasScale(c.window, c.pixelRatio);
        EXPECT_NEAR(scale.ratio, c.ratio, 1e-9) << c.window.width() << "x" << c.window.height();
        EXPECT_NEAR(scale.canvas.width(), c.canvas.width(), 1e-6);
        EXPECT_NEAR(scale.canvas.height(), c.canvas.height(), 1e-6);
    }
}

// A root that paints itself whole in one opaque colour, as the app's does:
// saying so, over its opaque background, or over a clear one.
enum class RootBackground
{
    // Sets WA_OpaquePaintEvent, the widget's promise to paint all of its pixels itself.
    none,
    // Makes no such promise and keeps the palette's background as it is.
    opaque,
    // Makes no promise either, and its background colour is transparent.
    clear,
};

class OpaqueRoot : public QWidget
{
public:
    explicit OpaqueRoot(RootBackground background)
    {
        setAttribute(Qt::WA_OpaquePaintEvent, background == RootBackground::none);
        if (background == RootBackground::clear)
        {
            // Only the palette entry changes. paintEvent fills the whole widget in all three
            // cases, so the roots look alike and differ just in what they tell the view.
            QPalette clear = palette();
            clear.setColor(backgroundRole(), Qt::transparent);
            setPalette(clear);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0xC0, 0x20, 0x40)); }
};

TEST(ScaledCanvasTest, TheViewportIsFilledOnlyWhereAnOpaqueRootLeavesItsColour)
{
    // The view's pixels as with the viewport's own fill under the root:
    // at a whole ratio and at one that leaves the root's edges between
    // pixels. The viewport is grabbed unfilled: what neither the root nor
    // the view's background draws would show as stray pixels.
    for (const QSize window : {QSize(1000, 700), QSize(997, 653)})
    {
        for (const RootBackground root :
             {RootBackground::none, RootBackground::opaque, RootBackground::clear})
        {
            // Gives each combination its own number in a failure message: 10000 to 10002 for the
            // first window, 9970 to 9972 for the second.
            SCOPED_TRACE(window.width() * 10 + int(root));
            const auto grab = [&](bool viewportFill)
            {
                ScaledCanvas canvas;
                canvas.setRoot(new OpaqueRoot(root));
                // The two settings go in opposite directions: the viewport either fills its
                // background or declares itself opaque and is left unfilled.
                canvas.viewport()->setAttribute(Qt::WA_OpaquePaintEvent, !viewportFill);
                canvas.viewport()->setAutoFillBackground(viewportFill);
                QPalette palette = canvas.viewport()->palette();
                // A green far from the root's red, so that a pixel the root does not cover differs
                // clearly from one it does.
                palette.setColor(canvas.viewport()->backgroundRole(), QColor(0x10, 0xA0, 0x30));
                canvas.viewport()->setPalette(palette);
                canvas.resize(window);
                canvas.show();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&canvas));
                canvas.updateScale();
                // RGB32 drops the alpha channel, so the comparison is about the colours seen.
                return canvas.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            };
            const QImage reference = grab(true);
            // Makes sure the root was drawn at all; without it two equally empty images would pass
            // as equal.
            EXPECT_EQ(reference.pixelColor(reference.width() / 2, reference.height() / 2),
                      QColor(0xC0, 0x20, 0x40));
            EXPECT_EQ(grab(false), reference);
        }
    }
}

TEST(StylePiecesTest, DensityFolderTransitionsAndHeroScale)
{
    // The density goes to the nearest whole number, and a half goes down: 2.5 gives 2 and 2.6
    // gives 3. 1.5 therefore ends at 1, which has no folder of its own.
    EXPECT_EQ(scaleFolder(2.5), QStringLiteral("2.0x/"));
    EXPECT_EQ(scaleFolder(2.6), QStringLiteral("3.0x/"));
    EXPECT_EQ(scaleFolder(1.5), QString());
    EXPECT_EQ(scaleFolder(1.6), QStringLiteral("2.0x/"));

    struct Case
    {
        PushOptions options;
        TransitionKind kind;
        int durationMs;
    };
    PushOptions still;
    still.animated = false;
    PushOptions stillFade = still;
    stillFade.crossDissolve = true;
    PushOptions fade;
    fade.crossDissolve = true;
    // Switching animation off wins over crossDissolve, so stillFade is instant too. An instant
    // transition still has a duration of 1 ms, not 0.
    for (const Case& c : {Case{{}, TransitionKind::standard, 300}, Case{still, TransitionKind::instant, 1},
                          Case{stillFade, TransitionKind::instant, 1}, Case{fade, TransitionKind::fade, 300}})
    {
        EXPECT_EQ(transitionFor(c.options).kind, c.kind);
        EXPECT_EQ(transitionFor(c.options).durationMs, c.durationMs);
    }
    EXPECT_DOUBLE_EQ(heroTransitionScale(0.3, 1.5, 1.5), 1.5);
    EXPECT_DOUBLE_EQ(heroTransitionScale(0.5, 1, 2), 1.5);
    EXPECT_DOUBLE_EQ(heroTransitionScale(0.5, 2, 1), 1.5);
    // This line settles the direction: at 0 the result is the third argument, 1, not the second.
    // The halfway values are 1.5 either way round and cannot show it.
    EXPECT_DOUBLE_EQ(heroTransitionScale(0, 2, 1), 1);
}

TEST(InnerShadowTest, AZeroShadowChangesNoPixelAndAShiftedOneDarkensTheEdge)
{
    QImage child(40, 30, QImage::Format_ARGB32_Premultiplied);
    child.fill(Qt::transparent);
    // The painter is a temporary that ends with this statement, so the image is no longer being
    // painted on when apply() reads it.
    QPainter(&child).fillRect(QRect(5, 5, 30, 20), QColor(0xF8, 0xF8, 0xF8));
    // With no radius and no shift the picture must come back identical, although the shadow's
    // colour is not transparent.
    EXPECT_EQ(InnerShadow::apply(child, 0, QColor(0, 0, 0, 40), QPointF(0, 0)), child);
    // The rectangle covers y 5 to 24, so the probe at y 6 lies just inside its top edge and the
    // one at (1, 1) outside it.
    const QImage shaded = InnerShadow::apply(child, 6, QColor(0, 0, 0, 120), QPointF(0, 3));
    EXPECT_LT(qGray(shaded.pixel(20, 6)), qGray(child.pixel(20, 6))); // top edge, opposite the shift
    EXPECT_EQ(qAlpha(shaded.pixel(1, 1)), 0);                         // outside stays clear
}

using CanvasTest = ShellFixture;

TEST_F(CanvasTest, AtRatioOnePointOneAClickOnTheDrawnCoursesTabSelectsIt)
{
    ASSERT_TRUE(start(QSize(1000, 700)));
    ScaledCanvas* canvas = app->canvas();
    ASSERT_NEAR(canvas->scale().ratio, 1.1, 1e-9);
    BottomNavigationBar* bar = app->app()->mainLayout()->tabBar()->bar();
    // The tab's middle in the root's own, unscaled coordinates, which the view takes as scene
    // coordinates.
    const QPoint inRoot = bar->mapTo(app->app(), bar->itemRect(1).center());
    const QPoint inView = canvas->mapFromScene(QPointF(inRoot));
    // The root is laid out 770 high in a window of 700, so a point near its bottom must be scaled
    // down to be inside the window.
    EXPECT_LT(inView.y(), 700);
    // Sent to the viewport, not to the bar, so that the click has to find its way through the
    // view's mapping.
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, inView);
    EXPECT_TRUE(waitFor([this] { return app->models().get<TabBarModel>()->selectedIndex() == 1; }));
    screenshot(QStringLiteral("canvas_courses_at_1_1"));
}

TEST_F(CanvasTest, TheFreePlayKitIsDrawnWhereItLiesInTheScaledCanvas)
{
    ASSERT_TRUE(start(QSize(1000, 700)));
    ScaledCanvas* canvas = app->canvas();
    auto* kit = app->app()->findChild<DrumKitWidget*>();
    ASSERT_NE(kit, nullptr);
    // A kit still decoding or fading in would give mixed colours, so the comparison waits for full
    // opacity.
    ASSERT_TRUE(waitFor([kit] { return kit->decoded() && kit->isVisible() && kit->opacity() == 1.0; }));
    ASSERT_TRUE(flushEvents()); // the canvas takes up the kit's last repaint
    // The snare's middle, as the kit draws it on its own and as the canvas shows it.
    const QPoint inKit = kit->pieceRect(38).center().toPoint();
    const QColor expected = kit->grab().toImage().pixelColor(inKit);
    // A white sample would also match an empty canvas and prove nothing.
    ASSERT_NE(expected, QColor(Qt::white));
    const QPoint inView = canvas->mapFromScene(QPointF(kit->mapTo(app->app(), inKit)));
    const QColor shown = canvas->grab().toImage().pixelColor(inView);
    // The scaled canvas resamples the kit's pixels, so the colours may differ by up to 40 per
    // channel.
    EXPECT_NEAR(shown.red(), expected.red(), 40);
    EXPECT_NEAR(shown.green(), expected.green(), 40);
    EXPECT_NEAR(shown.blue(), expected.blue(), 40);
    screenshot(QStringLiteral("canvas_free_play_kit"));
}

TEST_F(CanvasTest, ALanguageChangeKeepsAPushedPageAndRelabels)
{
    ASSERT_TRUE(start());
    Navigator* root = app->app()->navigator();
    // The false turns the animation off.
    root->push(new PlaceholderScreen(QStringLiteral("SettingsScreen")), PushOptions{false});
    ASSERT_EQ(root->routeCount(), 2);
    // Kept to compare addresses later: a page that was rebuilt for the new language would be
    // another object.
    QWidget* page = root->currentPage();
    app->models().get<LanguageModel>()->updateLocale(QLocale(QStringLiteral("de")));
    EXPECT_EQ(root->routeCount(), 2);
    EXPECT_EQ(root->currentPage(), page);
    // Looked up through the page that stayed open, so the new language has to reach it as well.
    EXPECT_EQ(localizations(page).youTitle(), QStringLiteral("Du"));
    // Takes the pushed page away so that the picture shows the main layout in German.
    root->pop();
    screenshot(QStringLiteral("canvas_german"));
}

TEST_F(CanvasTest, NavigatorReplacesPopsOnEscapeAndClampsPopups)
{
    ASSERT_TRUE(start());
    Navigator* root = app->app()->navigator();
    PushOptions still{false};
    root->push(new PlaceholderScreen(QStringLiteral("First")), still);
    PushOptions replace = still;
    replace.replace = true;
    bool firstClosed = false;
    // The callback is handed over with the push of Second, and its flag is read after Escape has
    // closed that page.
    root->push(new PlaceholderScreen(QStringLiteral("Second")), replace,
               [&firstClosed] { firstClosed = true; });
    // Two and not three: Second took the place of First above the base route.
    EXPECT_EQ(root->routeCount(), 2);
    EXPECT_EQ(root->currentPage()->objectName(), QStringLiteral("Second"));
    QTest::keyClick(app->app(), Qt::Key_Escape);
    EXPECT_EQ(root->routeCount(), 1);
    EXPECT_TRUE(firstClosed);

    auto* big = new QWidget();
    // Larger than both limits checked below, so the popup has to override the minimum size its
    // content asks for.
    big->setMinimumSize(600, 900);
    ASSERT_TRUE(KadenzoNavigator::showPopup(app->app()->mainLayout(), big));
    EXPECT_TRUE(settleAnimations(*app->app())); // the popup's fade and its layout
    EXPECT_LE(big->width(), 450);
    EXPECT_LE(big->height(), 700);
}

TEST_F(CanvasTest, FadePagesAndHeroDialogsCloseOnlyByPop)
{
    ASSERT_TRUE(start());
    Navigator* root = app->app()->navigator();
    bool closed = false;
    ASSERT_TRUE(KadenzoNavigator::pushFadePage(root, new QWidget(), [&closed] { closed = true; }));
    // A fade page sets its own 500 ms, where a plain crossDissolve push takes 300.
    EXPECT_EQ(root->lastTransition().durationMs, 500);
    // The page's parent is the barrier around it; the click goes to the barrier's corner.
    QWidget* barrier = root->currentPage()->parentWidget();
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(root->routeCount(), 2); // the barrier does not close it
    root->pop();
    EXPECT_TRUE(closed);
    // The dialog's content is passed as a function that creates it, not as a finished widget.
    ASSERT_TRUE(KadenzoNavigator::pushHeroDialog(root, [] { return new QWidget(); }));
    EXPECT_EQ(root->lastTransition().kind, TransitionKind::fade);
    // The base route and the dialog; the fade page is gone since pop().
    EXPECT_EQ(root->routeCount(), 2);
}

TEST_F(CanvasTest, TheFocusOfATextFieldInTheCanvasIsReported)
{
    ASSERT_TRUE(start());
    auto* field = new QLineEdit();
    app->app()->navigator()->push(field, PushOptions{false});
    // Qt gives keyboard focus to a widget only within the active window, so the canvas is
    // activated before setFocus().
    QApplication::setActiveWindow(app->canvas());
    field->setFocus();
    ASSERT_TRUE(waitFor(
        [this]
        {
            // The host may have received other calls too, so the whole list is searched on every
            // try. An entry holds the call's name first and its arguments as a map second.
            for (const QVariant& call : hostCalls)
            {
                const QVariantList parts = call.toList();
                // The enabled flag must be true; a report that focus was lost carries the same
                // name and would not do.
                if (parts.at(0) == QStringLiteral("windowsInputFieldFocusChanged") &&
                    parts.at(1).toMap().value(QStringLiteral("enabled")).toBool())
                {
                    return true;
                }
            }
            return false;
        }));
}

} // namespace
} // namespace kadenzo::test

// The guard of a control that comes up under the pointer: a click on a
// "pause" control swaps it for a "close" control at the same place, and a
// second click follows at a time and place of each row's. The clicks go to
// the scaled canvas's window with the window system's time stamps, so that
// Qt itself tells a double click from two clicks (the style hints' time and
// distance), as it does for a user.
#include "shared_widgets/release_counter.h"
#include "support/window_click.h"
#include "widgets/buttons/double_click_guard.h"
#include "widgets/buttons/image_button.h"
#include "widgets/canvas/scaled_canvas.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTest>

#include <optional>
#include <ostream>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

enum class TargetKind
{
    button,      // pressed and released, as the app's buttons are
    releaseOnly, // acts on the release alone
};

struct SecondClickRow
{
    TargetKind kind;
    bool guarded;
    // Whether the close control is there from the start (no swap).
    bool shownFirst;
    // The second press after the first, in ms (none: just after the
    // double-click time), and how far from it.
    std::optional<int> afterMs;
    QPoint moved;
    int expectedCloses;
    const char* what;
};

void PrintTo(const SecondClickRow& row, std::ostream* out)
{
    *out << row.what;
}

// A press and a release at `at` of the window, stamped `stamp` (the release
// 50 ms later), as the window system hands them over.
void stampedClick(QWindow* window, QPoint at, int stamp)
{
    const QPointF global = window->mapToGlobal(QPointF(at));
    qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::NoButton, QEvent::MouseMove, {}, stamp);
    qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {},
                        stamp);
    qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                        stamp + 50);
    QCoreApplication::processEvents();
}

class DoubleClickGuardTest : public testing::TestWithParam<SecondClickRow>
{
};

TEST_P(DoubleClickGuardTest, ASecondClickOnTheControlThatCameUpUnderItIsNoClickOnIt)
{
    const SecondClickRow row = GetParam();
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    ASSERT_GT(interval, 350) << "a second click 0.35 s after the first makes no double click here";
    ASSERT_LT(QGuiApplication::styleHints()->mouseDoubleClickDistance(), 20);

    ScaledCanvas canvas;
    auto* root = new QWidget();
    auto* pause = new ImageButton(root);
    pause->setGeometry(100, 100, 80, 60);
    int closes = 0;
    ReleaseCounter* releaseTarget = nullptr;
    QWidget* close = nullptr;
    if (row.kind == TargetKind::button)
    {
        auto* button = new ImageButton(root);
        QObject::connect(button, &ImageButton::clicked, [&closes] { ++closes; });
        close = button;
    }
    else
    {
        releaseTarget = new ReleaseCounter();
        releaseTarget->setParent(root);
        close = releaseTarget;
    }
    close->setGeometry(pause->geometry());
    close->setVisible(row.shownFirst);
    pause->setVisible(!row.shownFirst);
    QObject::connect(pause, &ImageButton::clicked,
                     [pause, close]
                     {
                         pause->hide();
                         close->show();
                     });
    if (row.guarded)
    {
        DoubleClickGuard::install(close);
    }
    canvas.setRoot(root);
    canvas.resize(400, 800);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));

    QWindow* window = canvas.window()->windowHandle();
    const QPoint spot = windowPoint(canvas, close, close->rect().center());
    const auto closed = [&] { return releaseTarget ? releaseTarget->taps : closes; };
    // Each click well after the one before, but the second: no double click
    // with another test's clicks.
    const int first = QTest::lastMouseTimestamp + 10 * interval;
    stampedClick(window, spot, first);
    ASSERT_TRUE(close->isVisible());
    const int second = first + row.afterMs.value_or(interval + 100);
    stampedClick(window, spot + row.moved, second);
    EXPECT_EQ(closed(), row.expectedCloses);

    // A click of its own afterwards reaches the control.
    stampedClick(window, spot, second + 10 * interval);
    QTest::lastMouseTimestamp = second + 20 * interval;
    EXPECT_EQ(closed(), row.expectedCloses + 1);
}

// The unguarded control shows the fault; the guard keeps the second click
// of a double click off the control that came up, and only that click.
const SecondClickRow kSecondClicks[] = {
    {TargetKind::button, false, false, 350, {}, 1, "unguarded, 0.35 s later: the stray click presses it"},
    {TargetKind::button, true, false, 350, {}, 0, "guarded, 0.35 s later at the same spot"},
    {TargetKind::releaseOnly, true, false, 350, {}, 0, "guarded release-only control, 0.35 s later"},
    {TargetKind::button, true, false, std::nullopt, {}, 1, "guarded, after the double-click time"},
    {TargetKind::button, true, false, 350, QPoint(20, 0), 1, "guarded, 0.35 s later, 20 pixels away"},
    {TargetKind::button, true, true, 350, {}, 2, "guarded and there for both clicks: its double click"},
};

INSTANTIATE_TEST_SUITE_P(Rows, DoubleClickGuardTest, testing::ValuesIn(kSecondClicks));

} // namespace
} // namespace kadenzo::test

// The scaled canvas hands the window's mouse events to the widgets inside
// it as a window of their own would: shown on a small root with a widget
// that acts on the release alone (as many of the app's rows and buttons
// do), text that takes no click, and a button.
#include "shared_widgets/release_counter.h"
#include "support/window_click.h"

#include "widgets/canvas/scaled_canvas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

class ScaledCanvasInputTest : public testing::Test
{
protected:
    ScaledCanvasInputTest()
    {
        auto* root = new QWidget();
        auto* row = new QHBoxLayout(root);
        row->addWidget(counter);
        row->addWidget(text);
        row->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        // A label on the counter, as a row's text lies on the row.
        auto* inner = new QHBoxLayout(counter);
        inner->addWidget(counterLabel);
        canvas.setRoot(root);
    }

    void show(QSize size)
    {
        canvas.resize(size);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    }

    ReleaseCounter* counter = new ReleaseCounter();
    QLabel* counterLabel = new QLabel(QStringLiteral("Reason"));
    QLabel* text = new QLabel(QStringLiteral("Why do you leave?"));
    QPushButton* button = new QPushButton(QStringLiteral("Delete"));
    int clicks = 0;
    ScaledCanvas canvas;
};

TEST_F(ScaledCanvasInputTest, AWidgetThatActsOnTheReleaseGetsEachClick)
{
    // At ratio 1 and drawn smaller (a window lower than 760).
    for (const QSize size : {QSize(900, 800), QSize(900, 600)})
    {
        SCOPED_TRACE(size.height());
        counter->taps = 0;
        show(size);
        for (const QWidget* target : {static_cast<QWidget*>(counter), static_cast<QWidget*>(counterLabel)})
        {
            clickInWindow(canvas, target);
        }
        EXPECT_EQ(counter->taps, 2);
    }
}

TEST_F(ScaledCanvasInputTest, APressNothingTakesLeavesTheNextClicksToTheWidgetsUnderThem)
{
    show(QSize(900, 800));
    clickInWindow(canvas, text);
    clickInWindow(canvas, button);
    clickInWindow(canvas, counter);
    clickInWindow(canvas, button);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(counter->taps, 1);
}

TEST_F(ScaledCanvasInputTest, ADoubleClickEndsWithItsReleaseAtTheWidget)
{
    show(QSize(900, 800));
    doubleClickInWindow(canvas, counter, counter->rect().center());
    EXPECT_EQ(counter->taps, 2);
    clickInWindow(canvas, button);
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace kadenzo::test

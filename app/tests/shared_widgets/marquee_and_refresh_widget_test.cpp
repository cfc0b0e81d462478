// The marquee's loop and the pull-to-refresh wrapper driven by the mouse.
#include "shared_widgets_test_support.h"
#include "support/manual_clock.h"
#include "widgets/feedback/kadenzo_refresh_indicator.h"
#include "widgets/page/marquee_widget.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPromise>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// The label fits in the 300 pixels given, so there is nothing to scroll. Four full pauses pass on
// the manual clock, and after each one no animation may be running and the offset must still be 0.
TEST(MarqueeWidget, AShortTextNeverMoves)
{
    ManualClock clock;
    MarqueeWidget marquee(new QLabel(QStringLiteral("Basics")));
    marquee.setClock(&clock);
    showAt(marquee, QSize(300, 30));
    EXPECT_TRUE(flushEvents()); // what the first layout posted
    for (int i = 0; i < 4; ++i)
    {
        clock.advance(MarqueeWidget::kPauseMs);
        EXPECT_NE(marquee.animation()->state(), QAbstractAnimation::Running);
        EXPECT_EQ(marquee.offset(), 0);
    }
}

TEST(MarqueeWidget, ALongTextScrollsToItsEndAndBackAndMayBeRemovedMidway)
{
    ManualClock clock;
    // On the heap, because the test deletes it in the middle of a scroll.
    auto* marquee = new MarqueeWidget(new QLabel(
        QStringLiteral("The Complete Beginner's Course: Grooves, Fills and Everything in Between")));
    // Becomes null by itself when the marquee is destroyed, which proves the deletion below.
    QPointer<MarqueeWidget> watch(marquee);
    marquee->setClock(&clock);
    showAt(*marquee, QSize(160, 30));
    EXPECT_TRUE(flushEvents()); // what the first layout posted
    ASSERT_GT(marquee->maximumOffset(), 0);
    // A text too long for the 160 pixels starts at offset 50, not at 0, and waits there for one
    // pause.
    EXPECT_EQ(marquee->offset(), 50);
    clock.advance(MarqueeWidget::kPauseMs);
    ASSERT_EQ(marquee->animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(marquee->animation()->duration(), 5000);
    // Jumps to the end of the 5000 ms run instead of waiting for it. The animation then ends, and
    // the next run needs another pause on the clock.
    marquee->animation()->setCurrentTime(5000);
    EXPECT_EQ(marquee->offset(), marquee->maximumOffset());
    saveScreenshot(*marquee, QStringLiteral("shared_marquee_end"));
    clock.advance(MarqueeWidget::kPauseMs);
    ASSERT_EQ(marquee->animation()->state(), QAbstractAnimation::Running);
    marquee->animation()->setCurrentTime(2500);
    delete marquee;
    EXPECT_TRUE(watch.isNull());
    // A callback the marquee left on the clock would run here on a deleted object. The pending
    // count of 0 shows that nothing was left behind.
    clock.advance(20000);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(KadenzoRefreshIndicator, AMousePullAtTheTopRefreshes)
{
    auto* list = new QListWidget;
    for (int i = 0; i < 30; ++i)
    {
        list->addItem(QStringLiteral("Follower %1").arg(i + 1));
    }
    int refreshes = 0;
    // Stays unfinished until the test says so, which holds the indicator in refresh mode. It is
    // declared before the indicator, whose callback refers to it.
    QPromise<void> promise;
    KadenzoRefreshIndicator indicator(list,
                                      [&]
                                      {
                                          ++refreshes;
                                          promise.start();
                                          return promise.future();
                                      });
    showAt(indicator, QSize(300, 800));
    QWidget* viewport = list->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(150, 10));
    for (int y = 20; y <= 160; y += 10)
    {
        // No button changes during a move, but the left one is reported as held, which makes it a
        // drag. From the press at y = 10 to the last move at y = 160 the pull is 150 pixels.
        QMouseEvent move(QEvent::MouseMove, QPointF(150, y), viewport->mapToGlobal(QPointF(150, y)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    }
    EXPECT_EQ(indicator.state().mode(), RefreshIndicatorMode::armed);
    saveScreenshot(indicator, QStringLiteral("shared_refresh_indicator_armed"));
    // Released where the last move ended, so the release adds no distance.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(150, 160));
    EXPECT_EQ(indicator.state().mode(), RefreshIndicatorMode::snap);
    // The snap animation runs on Qt's animation timer: wait for its end
    // rather than for a fixed time, which a loaded machine can outrun.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return indicator.state().mode() == RefreshIndicatorMode::refresh; }, 5000));
    EXPECT_EQ(refreshes, 1);
    promise.finish();
    // An empty mode means the indicator is gone. Its closing takes real time too, hence another
    // wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !indicator.state().mode().has_value(); }, 5000));
}

} // namespace
} // namespace kadenzo::test

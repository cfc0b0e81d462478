// The segmented control: the thumb's moves as a table, and the widget's
// taps, drags and animation.
#include "shared_widgets_test_support.h"
#include "widgets/inputs/kadenzo_segmented_control.h"

#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// W = 308: three segments of w = 100.
TEST(SegmentThumbState, FollowDragAndRelease)
{
    SegmentThumbState thumb(3);
    thumb.setWidth(308);
    EXPECT_DOUBLE_EQ(thumb.segmentWidth(), 100);
    EXPECT_FALSE(thumb.follow(0));
    // Index 2 puts the thumb at 2 * 100 = 200 and asks for an animated move, while follow(0) on
    // the fresh thumb returns false.
    EXPECT_TRUE(thumb.follow(2));
    EXPECT_TRUE(thumb.animate());
    EXPECT_DOUBLE_EQ(thumb.left(), 200);

    // Drags are clamped to [0, 200] and stop the animation.
    thumb.dragBy(50);
    EXPECT_DOUBLE_EQ(thumb.left(), 200);
    EXPECT_FALSE(thumb.animate());
    thumb.dragBy(-500);
    EXPECT_DOUBLE_EQ(thumb.left(), 0);

    struct Row
    {
        double left;
        std::optional<int> reported;
        double snapped;
    };
    // The nearest segment wins: 49 is 49 away from segment 0 and 51 away from segment 1, so it
    // snaps to 0, while 51 snaps to 100. At 50 and 150 two segments are equally near, so nothing
    // is reported.
    const Row rows[] = {
        {0, 0, 0},
        {49, 0, 0},
        {51, 1, 100},
        {149.5, 1, 100},
        {151, 2, 200},
        {200, 2, 200},
        {50, std::nullopt, 200}, // a boundary returns to the selected (2)
        {150, std::nullopt, 200},
    };
    for (const Row& row : rows)
    {
        // Puts the thumb back at 200, so the drag by row.left - 200 lands on row.left whatever the
        // row before left behind. The drag switches the animation off and the release has to
        // switch it on again.
        thumb.place(2);
        thumb.dragBy(row.left - thumb.left());
        EXPECT_EQ(thumb.release(2), row.reported) << row.left;
        EXPECT_DOUBLE_EQ(thumb.left(), row.snapped) << row.left;
        EXPECT_TRUE(thumb.animate());
    }
}

class SegmentedControlTest : public testing::Test
{
protected:
    // The callback records the index and does not feed it back, so segment 2 stays selected until
    // a test calls setSelectedIndex. Taps and drags are judged against it.
    SegmentedControlTest()
        : control({{QStringLiteral("Week")}, {QStringLiteral("Month")}, {QStringLiteral("Year")}}, 2,
                  [this](int index) { reported.push_back(index); })
    {
        showAt(control, QSize(308, 40));
    }

    // Plays a whole drag at mid-height: a press, four moves and a release. From 250 to 140 the
    // moves go to 223, 195, 168 and 140; integer division cuts the steps between, but the last one
    // equals toX, so the full -110 reaches the thumb.
    void drag(int fromX, int toX)
    {
        QTest::mousePress(&control, Qt::LeftButton, {}, QPoint(fromX, 20));
        const int steps = 4;
        for (int i = 1; i <= steps; ++i)
        {
            // No button changes during a move, hence NoButton; LeftButton in the held set is what
            // marks it as a drag.
            QMouseEvent move(QEvent::MouseMove, QPointF(fromX + (toX - fromX) * i / steps, 20),
                             control.mapToGlobal(QPointF(fromX + (toX - fromX) * i / steps, 20)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&control, &move);
        }
        QTest::mouseRelease(&control, Qt::LeftButton, {}, QPoint(toX, 20));
    }

    // Jumps to the end value instead of waiting for real time to pass.
    void finishAnimation() { control.animation()->setCurrentTime(control.animation()->duration()); }

    // Declared before the control whose callback writes to it, so it is built earlier and
    // destroyed later.
    std::vector<int> reported;
    KadenzoSegmentedControl control;
};

TEST_F(SegmentedControlTest, FirstLayoutPlacesTheThumbAndANewIndexAnimatesOver200Ms)
{
    EXPECT_DOUBLE_EQ(control.shownLeft(), 200);
    EXPECT_NE(control.animation()->state(), QAbstractAnimation::Running);
    control.setSelectedIndex(0);
    EXPECT_EQ(control.animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(control.animation()->duration(), 200);
    // Halfway through the 200 ms the thumb is halfway from 200 to 0. No events run before the
    // check, so the clock cannot move the animation on.
    control.animation()->setCurrentTime(100);
    EXPECT_DOUBLE_EQ(control.shownLeft(), 100);
    finishAnimation();
    EXPECT_DOUBLE_EQ(control.shownLeft(), 0);
    saveScreenshot(control, QStringLiteral("shared_segmented_control"));
}

TEST_F(SegmentedControlTest, TapsReportOtherSegmentsOnlyWhileEnabled)
{
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(50, 20));
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(250, 20)); // the selected one
    EXPECT_EQ(reported, std::vector<int>({0}));
    control.setSegmentsEnabled(false);
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(150, 20));
    EXPECT_EQ(reported, std::vector<int>({0}));
    // A drag still reports while disabled.
    drag(250, 140);
    // The drag takes the thumb from 200 to 200 - 110 = 90, nearest to segment 1 at 100, so 1 is
    // added to the list.
    EXPECT_EQ(reported, std::vector<int>({0, 1}));
}

TEST_F(SegmentedControlTest, ReleasingOnTheSelectedSegmentReportsItAgain)
{
    // The thumb is already at its right limit, so the 20 pixels are clamped away. A plain tap on
    // the selected segment reports nothing, but the end of a drag reports where it snaps.
    drag(250, 270);
    EXPECT_EQ(reported, std::vector<int>({2}));
    EXPECT_DOUBLE_EQ(control.thumb().left(), 200);
}

TEST_F(SegmentedControlTest, ABoundaryReleaseReturnsAndReportsNothing)
{
    drag(250, 100); // left 200 - 150 = 50: exactly between segments 0 and 1
    EXPECT_TRUE(reported.empty());
    finishAnimation();
    EXPECT_DOUBLE_EQ(control.shownLeft(), 200);
}

TEST_F(SegmentedControlTest, TheThumbIsClamped)
{
    QTest::mousePress(&control, Qt::LeftButton, {}, QPoint(250, 20));
    QMouseEvent move(QEvent::MouseMove, QPointF(900, 20), control.mapToGlobal(QPointF(900, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&control, &move);
    EXPECT_DOUBLE_EQ(control.shownLeft(), 200);
    QMouseEvent back(QEvent::MouseMove, QPointF(-900, 20), control.mapToGlobal(QPointF(-900, 20)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&control, &back);
    EXPECT_DOUBLE_EQ(control.shownLeft(), 0);
    // The release lies far outside the widget but is sent straight to it, so the drag still ends
    // and reports segment 0.
    QTest::mouseRelease(&control, Qt::LeftButton, {}, QPoint(-900, 20));
    EXPECT_EQ(reported, std::vector<int>({0}));
}

} // namespace
} // namespace kadenzo::test

namespace kadenzo::test
{
namespace
{

// The columns of `image` within `span` that hold the selected colour.
std::pair<int, int> blueColumns(const QImage& image, int from, int to)
{
    // Stays at -1 when no column matches, which the caller has to rule out first.
    int first = -1;
    int last = -1;
    for (int x = from; x < to; ++x)
    {
        for (int y = 0; y < image.height(); ++y)
        {
            const QColor pixel = image.pixelColor(x, y);
            // A range instead of one exact colour, so blended pixels at the edges of glyphs still
            // count while they are clearly blue.
            if (pixel.blue() > 150 && pixel.red() < 120 && pixel.blue() - pixel.red() > 80)
            {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

TEST(SegmentedControlTitles, ALongTitleShrinksClearOfItsSegmentsEdgesInEveryScript)
{
    const char* const titles[] = {"ノートハイウェイ", "Notenautobahn Ansicht", "Note Highway"};
    for (const char* title : titles)
    {
        // Segment 0 is selected, so its title is drawn in the colour that blueColumns looks for.
        KadenzoSegmentedControl control(
            {ControlItem(QString::fromUtf8(title),
                         QStringLiteral("assets/images/courses/course-highway.png")),
             ControlItem(QStringLiteral("Sheet"))},
            0, {});
        showAt(control, QSize(208, KadenzoSegmentedControl::kHeight));
        const QImage image = grab(control);
        const QRectF segment = control.segmentRect(0);
        const auto [first, last] = blueColumns(image, 0, int(segment.right()));
        // With no match both values are -1, and the check of the right edge below would pass
        // without any title drawn.
        ASSERT_GE(first, 0) << title;
        EXPECT_GE(first, segment.left() + 8) << title;
        EXPECT_LE(last, segment.right() - 8) << title;
    }
}

} // namespace
} // namespace kadenzo::test

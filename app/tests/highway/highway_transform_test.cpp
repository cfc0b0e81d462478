/*
 * Checks the perspective that lays the flat highway canvas into a box 1200 high, comparing the
 * matrix from make with the closed forms w, tilt and behindEyeY at a few aspects.
 */
#include "utils/painters/highway_transform.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

TEST(HighwayTransform, TargetRowLiesOnTheBottomEdgeAtScaleOne)
{
    const QTransform t = HighwayTransform::make(500.0, 1.0);
    const QPointF centre = t.map(QPointF(250.0, 300.0));
    EXPECT_NEAR(centre.x(), 250.0, 1e-9);
    EXPECT_NEAR(centre.y(), 1200.0, 1e-9);
    // One unit across stays one unit.
    EXPECT_NEAR(t.map(QPointF(251.0, 300.0)).x() - centre.x(), 1.0, 1e-9);
}

TEST(HighwayTransform, FarEndShrinksByTheTilt)
{
    struct Case
    {
        double aspect;
        double w;
        double behind;
    };
    // w is 1 on the target row at y 300 and grows linearly with y. At aspect 1.0 it gains 3 over
    // 1200 units, 0.0025 a unit, so it reaches 0 at 300 - 400 = -100.
    for (const Case& c : {Case{1.0, 4.0, -100.0}, Case{0.5, 4.0, -100.0}, Case{0.4, 3.4, -200.0}})
    {
        SCOPED_TRACE(c.aspect);
        EXPECT_NEAR(HighwayTransform::w(1500.0, c.aspect), c.w, 0.01);
        EXPECT_NEAR(HighwayTransform::behindEyeY(c.aspect), c.behind, 0.01);
        // The matrix agrees with the closed form: a quarter as wide, about
        // 300 units above the bottom edge.
        const QTransform t = HighwayTransform::make(500.0, c.aspect);
        const double w = HighwayTransform::w(1500.0, c.aspect);
        const QPointF far = t.map(QPointF(450.0, 1500.0));
        EXPECT_NEAR(far.x(), 250.0 + 200.0 / w, 1e-6);
        EXPECT_NEAR(far.y(), 1200.0 - std::cos(HighwayTransform::tilt(c.aspect)) * 1200.0 / w, 1e-6);
    }
}

TEST(HighwayTransform, NothingBehindTheEye)
{
    // One unit either side of -100, w is about -0.0025 and 0.0025, so its sign flips exactly
    // there.
    EXPECT_LE(HighwayTransform::w(HighwayTransform::behindEyeY(1.0) - 1.0, 1.0), 0.0);
    EXPECT_GT(HighwayTransform::w(HighwayTransform::behindEyeY(1.0) + 1.0, 1.0), 0.0);
}

} // namespace
} // namespace kadenzo::test

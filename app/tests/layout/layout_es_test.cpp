// Every page in Spanish, at the smallest and the largest canvas.
#include "layout_pages.h"

namespace kadenzo::test
{
namespace
{

class SpanishLayout : public LayoutPagesTest
{
protected:
    SpanishLayout() : LayoutPagesTest("es") {}
};

TEST_F(SpanishLayout, EveryPageLooksFinishedAtTheSmallestCanvas)
{
    const QStringList faults = auditAll(smallestCanvas());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SpanishLayout, EveryPageLooksFinishedAtTheLargestCanvas)
{
    const QStringList faults = auditAll(largestCanvas());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace kadenzo::test

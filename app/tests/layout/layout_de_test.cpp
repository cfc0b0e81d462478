// Every page in German, at the smallest and the largest canvas.
#include "layout_pages.h"

namespace kadenzo::test
{
namespace
{

class GermanLayout : public LayoutPagesTest
{
protected:
    GermanLayout() : LayoutPagesTest("de") {}
};

TEST_F(GermanLayout, EveryPageLooksFinishedAtTheSmallestCanvas)
{
    const QStringList faults = auditAll(smallestCanvas());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GermanLayout, EveryPageLooksFinishedAtTheLargestCanvas)
{
    const QStringList faults = auditAll(largestCanvas());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace kadenzo::test

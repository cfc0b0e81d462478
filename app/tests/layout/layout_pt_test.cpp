// Every page in Portuguese, at the smallest and the largest canvas.
#include "layout_pages.h"

namespace kadenzo::test
{
namespace
{

class PortugueseLayout : public LayoutPagesTest
{
protected:
    PortugueseLayout() : LayoutPagesTest("pt") {}
};

TEST_F(PortugueseLayout, EveryPageLooksFinishedAtTheSmallestCanvas)
{
    const QStringList faults = auditAll(smallestCanvas());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PortugueseLayout, EveryPageLooksFinishedAtTheLargestCanvas)
{
    const QStringList faults = auditAll(largestCanvas());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace kadenzo::test

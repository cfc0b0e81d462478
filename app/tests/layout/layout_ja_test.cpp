// Every page in Japanese, at the smallest and the largest canvas.
#include "layout_pages.h"

namespace kadenzo::test
{
namespace
{

class JapaneseLayout : public LayoutPagesTest
{
protected:
    JapaneseLayout() : LayoutPagesTest("ja") {}
};

TEST_F(JapaneseLayout, EveryPageLooksFinishedAtTheSmallestCanvas)
{
    const QStringList faults = auditAll(smallestCanvas());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(JapaneseLayout, EveryPageLooksFinishedAtTheLargestCanvas)
{
    const QStringList faults = auditAll(largestCanvas());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace kadenzo::test

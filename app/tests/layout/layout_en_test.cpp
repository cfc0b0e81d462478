// Every page in English, at the smallest and the largest canvas.
#include "layout_pages.h"

namespace kadenzo::test
{
namespace
{

class EnglishLayout : public LayoutPagesTest
{
protected:
    EnglishLayout() : LayoutPagesTest("en") {}
};

TEST_F(EnglishLayout, EveryPageLooksFinishedAtTheSmallestCanvas)
{
    const QStringList faults = auditAll(smallestCanvas());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(EnglishLayout, EveryPageLooksFinishedAtTheLargestCanvas)
{
    const QStringList faults = auditAll(largestCanvas());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace kadenzo::test

// The text each kind of parameter value is sent as.
#include "services/analytics/analytics_value_text.h"

#include "models/enums/tooltip_location.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// The label becomes the last part of the test's name, so it must be unique within the suite and
// made of characters that GoogleTest accepts there.
struct ValueTextCase
{
    const char* label;
    QVariant value;
    QString text;
};

class AnalyticsValueTextTest : public testing::TestWithParam<ValueTextCase>
{
};

TEST_P(AnalyticsValueTextTest, WritesTheValueAsTheServiceExpects)
{
    EXPECT_EQ(analyticsValueText(GetParam().value), GetParam().text);
}

// Reals keep a decimal part even when whole, so 1.0 gives "1.0" while the integer 42 gives "42".
// The quotient 127/126 pins 16 significant digits, and 5000000000 lies beyond the 32-bit range, so
// narrowing would show. An invalid value, an enumeration and a list have no text form and are
// expected to come out empty; QString equality treats null and empty alike, so either passes.
INSTANTIATE_TEST_SUITE_P(
    Values, AnalyticsValueTextTest,
    testing::Values(ValueTextCase{"text", QStringLiteral("Rock Kit"), QStringLiteral("Rock Kit")},
                    ValueTextCase{"emptyText", QString(""), QString()},
                    ValueTextCase{"true", true, QStringLiteral("Yes")},
                    ValueTextCase{"false", false, QStringLiteral("No")},
                    ValueTextCase{"half", 0.5, QStringLiteral("0.5")},
                    ValueTextCase{"wholeReal", 1.0, QStringLiteral("1.0")},
                    ValueTextCase{"zeroReal", 0.0, QStringLiteral("0.0")},
                    ValueTextCase{"velocityAboveOne", 127.0 / 126.0, QStringLiteral("1.007936507936508")},
                    ValueTextCase{"negativeReal", -2.25, QStringLiteral("-2.25")},
                    ValueTextCase{"integer", 42, QStringLiteral("42")},
                    ValueTextCase{"wideInteger", qint64(5000000000), QStringLiteral("5000000000")},
                    ValueTextCase{"none", QVariant(), QString()},
                    ValueTextCase{"enumerationAsSuch", QVariant::fromValue(TooltipLocation::courses),
                                  QString()},
                    ValueTextCase{"list", QVariantList{1, 2}, QString()}),
    [](const testing::TestParamInfo<ValueTextCase>& info) { return std::string(info.param.label); });

} // namespace
} // namespace kadenzo::test

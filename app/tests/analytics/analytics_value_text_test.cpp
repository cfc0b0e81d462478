// The text each kind of parameter value is sent as.
#include "services/analytics/analytics_value_text.h"

#include "models/enums/tooltip_location.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

struct ValueCase
{
    const char* label;
    QVariant value;
    QString text;
};

class AnalyticsValueTextTest : public testing::TestWithParam<ValueCase>
{
};

TEST_P(AnalyticsValueTextTest, WritesTheValueAsTheServiceExpects)
{
    EXPECT_EQ(analyticsValueText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, AnalyticsValueTextTest,
    testing::Values(
        ValueCase{"text", QStringLiteral("Rock Kit"), QStringLiteral("Rock Kit")},
        ValueCase{"emptyText", QString(""), QString()}, ValueCase{"true", true, QStringLiteral("Yes")},
        ValueCase{"false", false, QStringLiteral("No")}, ValueCase{"half", 0.5, QStringLiteral("0.5")},
        ValueCase{"wholeReal", 1.0, QStringLiteral("1.0")}, ValueCase{"zeroReal", 0.0, QStringLiteral("0.0")},
        ValueCase{"velocityAboveOne", 127.0 / 126.0, QStringLiteral("1.007936507936508")},
        ValueCase{"negativeReal", -2.25, QStringLiteral("-2.25")},
        ValueCase{"integer", 42, QStringLiteral("42")},
        ValueCase{"wideInteger", qint64(5000000000), QStringLiteral("5000000000")},
        ValueCase{"none", QVariant(), QString()},
        ValueCase{"enumerationAsSuch", QVariant::fromValue(TooltipLocation::courses), QString()},
        ValueCase{"list", QVariantList{1, 2}, QString()}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.label); });

} // namespace
} // namespace kadenzo::test

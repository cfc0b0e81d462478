#pragma once

#include <QString>

#include <optional>

namespace kadenzo
{

// The two standard dismiss items of the top bar, in declaration order.
enum class TopBarStyle
{
    close,
    cancel,
};

// "TopBarStyle.close", "TopBarStyle.cancel".
QString toString(TopBarStyle style);
// The localised text: `closeTitle` or `cancelTitle` of the root's table.
QString title(TopBarStyle style);

// The width of the top bar's right box, or none when it has no right box:
// `rightWidth` − 16; without it 100 − 16 when the right title has fewer than
// 11 characters, else (11 or more, or no title) 132 − 16. A right style
// alone also gets its box, so that its item can be pressed.
std::optional<double> topBarRightBoxWidth(const std::optional<QString>& rightTitle, bool hasRightWidget,
                                          bool hasRightStyle, std::optional<double> rightWidth);

} // namespace kadenzo

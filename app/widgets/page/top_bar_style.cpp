/*
 * Gives the top bar's dismiss items their names and texts, and works out the width of its right
 * box.
 */
#include "widgets/page/top_bar_style.h"

#include "utils/styles/localization_extension.h"

namespace kadenzo
{

QString toString(TopBarStyle style)
{
    return style == TopBarStyle::close ? QStringLiteral("TopBarStyle.close")
                                       : QStringLiteral("TopBarStyle.cancel");
}

QString title(TopBarStyle style)
{
    const AppLocalizations& texts = AppLocalization::instance();
    return style == TopBarStyle::close ? texts.closeTitle() : texts.cancelTitle();
}

std::optional<double> topBarRightBoxWidth(const std::optional<QString>& rightTitle, bool hasRightWidget,
                                          bool hasRightStyle, std::optional<double> rightWidth)
{
    if (!hasRightWidget && !rightTitle && !hasRightStyle)
    {
        return std::nullopt;
    }
    // A given width wins over the title's length: 120 gives 104.
    if (rightWidth)
    {
        return *rightWidth - 16;
    }
    // A title of 10 characters gives 84, one of 11 gives 116, as does a box without a title.
    if (rightTitle && rightTitle->size() < 11)
    {
        return 100 - 16;
    }
    return 132 - 16;
}

} // namespace kadenzo

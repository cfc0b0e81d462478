#pragma once

#include <QString>

namespace kadenzo
{

class AppLocalizations;

// The shell's tabs; the value is the tab index.
enum class TabBarItem
{
    home = 0,
    courses = 1,
    activity = 2,
    profile = 3,
};

constexpr int kTabBarItemCount = 4;

// The label of a tab in the current language.
QString tabBarItemLabel(TabBarItem item, const AppLocalizations& texts);
// The image name of the first three tabs ("home", "courses", "activity");
// empty for the profile tab, which draws ProfileTabImage.
QString tabBarItemImageName(TabBarItem item);
// The screen class a tab shows.
QString tabBarItemScreen(TabBarItem item);

} // namespace kadenzo

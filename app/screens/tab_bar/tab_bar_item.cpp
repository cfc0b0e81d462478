/*
 * Holds the lookups from a tab to its label, image name and screen name. A new tab needs a case in
 * each of the three switches, and the tab count in the header has to grow with it.
 */
#include "screens/tab_bar/tab_bar_item.h"

#include "app_localizations.h"

namespace kadenzo
{

QString tabBarItemLabel(TabBarItem item, const AppLocalizations& texts)
{
    switch (item)
    {
    case TabBarItem::home:
        return texts.homeTitle();
    case TabBarItem::courses:
        return texts.coursesTitle();
    case TabBarItem::activity:
        return texts.activityTitle();
    case TabBarItem::profile:
        return texts.youTitle();
    }
    // Reached for a value that is no enumerator, which a cast from a plain index can produce.
    return QString();
}

QString tabBarItemImageName(TabBarItem item)
{
    switch (item)
    {
    case TabBarItem::home:
        return QStringLiteral("home");
    case TabBarItem::courses:
        return QStringLiteral("courses");
    case TabBarItem::activity:
        return QStringLiteral("activity");
    case TabBarItem::profile:
        // The profile tab shares the empty result below, as it has no image file.
        break;
    }
    return QString();
}

QString tabBarItemScreen(TabBarItem item)
{
    switch (item)
    {
    case TabBarItem::home:
        return QStringLiteral("DrumKitGridScreen");
    case TabBarItem::courses:
        return QStringLiteral("CoursesScreen");
    case TabBarItem::activity:
        return QStringLiteral("ActivityScreen");
    case TabBarItem::profile:
        return QStringLiteral("ProfileScreen");
    }
    // An integer cast to the enum outside 0 to 3 ends here with an empty name.
    return QString();
}

} // namespace kadenzo

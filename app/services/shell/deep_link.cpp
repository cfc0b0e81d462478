/*
 * Maps a link to an action by exact comparison of host and path, so "/profile/" with its trailing
 * slash matches nothing. Whatever is not recognised yields the default action: kind none, tab -1.
 */
#include "services/shell/deep_link.h"

namespace kadenzo
{

DeepLinkAction parseDeepLink(const QUrl& link)
{
    const QString host = link.host();
    const QString path = link.path();
    if (host == QLatin1String("pages") || host == QLatin1String("page"))
    {
        if (path == QLatin1String("/profile"))
        {
            return {DeepLinkAction::Kind::selectTab, 3};
        }
        if (path == QLatin1String("/activity"))
        {
            return {DeepLinkAction::Kind::selectTab, 2};
        }
        if (path == QLatin1String("/courses"))
        {
            return {DeepLinkAction::Kind::selectTab, 1};
        }
        return {};
    }
    if (host == QLatin1String("courses") && path == QLatin1String("/metal"))
    {
        return {DeepLinkAction::Kind::openMetalCourse, 1};
    }
    return {};
}

} // namespace kadenzo

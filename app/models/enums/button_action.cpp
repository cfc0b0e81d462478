#include "models/enums/button_action.h"

#include "models/classes/profile_user.h"
#include "services/localization/text_lookup.h"

namespace kadenzo
{

QString title(ButtonAction action)
{
    switch (action)
    {
    case ButtonAction::acceptRequest:
        return localizedText(QStringLiteral("acceptButton"));
    case ButtonAction::requested:
        return localizedText(QStringLiteral("pendingButton"));
    case ButtonAction::following:
        return localizedText(QStringLiteral("followingButton"));
    case ButtonAction::followBack:
        return localizedText(QStringLiteral("followBackButton"));
    case ButtonAction::follow:
        return localizedText(QStringLiteral("followButton"));
    case ButtonAction::rejectRequest:
        return localizedText(QStringLiteral("rejectButton"));
    case ButtonAction::unblock:
        return localizedText(QStringLiteral("blockedButton"));
    }
    return {};
}

bool isEmphasised(ButtonAction action)
{
    return action == ButtonAction::acceptRequest || action == ButtonAction::followBack ||
           action == ButtonAction::follow;
}

ButtonAction buttonActionFor(const ProfileUser& user, bool inRequestList)
{
    if (user.blockedByMe.value_or(false))
    {
        return ButtonAction::unblock;
    }
    if (inRequestList)
    {
        return ButtonAction::acceptRequest;
    }
    if (user.followRequested.value_or(false))
    {
        return ButtonAction::requested;
    }
    if (user.followedByMe.value_or(false))
    {
        return ButtonAction::following;
    }
    if (user.followsMe.value_or(false))
    {
        return ButtonAction::followBack;
    }
    return ButtonAction::follow;
}

} // namespace kadenzo

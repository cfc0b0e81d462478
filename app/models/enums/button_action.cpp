/*
 * Chooses the follow button's action from the relation between two users and gives each action its
 * label and emphasis. The choice is a chain of checks in which the first match wins, so their
 * order is the priority.
 */
#include "models/enums/button_action.h"

#include "models/classes/profile_user.h"
#include "services/localization/text_lookup.h"

namespace kadenzo
{

QString title(ButtonAction action, const TextLookup& texts)
{
    switch (action)
    {
    case ButtonAction::acceptRequest:
        return textOf(texts, QStringLiteral("acceptButton"));
    case ButtonAction::requested:
        return textOf(texts, QStringLiteral("pendingButton"));
    case ButtonAction::following:
        return textOf(texts, QStringLiteral("followingButton"));
    case ButtonAction::followBack:
        return textOf(texts, QStringLiteral("followBackButton"));
    case ButtonAction::follow:
        return textOf(texts, QStringLiteral("followButton"));
    case ButtonAction::rejectRequest:
        return textOf(texts, QStringLiteral("rejectButton"));
    case ButtonAction::unblock:
        return textOf(texts, QStringLiteral("blockedButton"));
    }
    // An empty label, for a value outside the enum only.
    return {};
}

bool isEmphasised(ButtonAction action)
{
    return action == ButtonAction::acceptRequest || action == ButtonAction::followBack ||
           action == ButtonAction::follow;
}

ButtonAction buttonActionFor(const ProfileUser& user, bool inRequestList)
{
    // A block outranks each other state, even in the request list. Unset flags count as false here
    // and below, so a user without any relation data ends at follow.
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
    // Tested before followsMe, so when both follow each other the button shows following, not
    // followBack.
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

#pragma once

#include "services/localization/text_lookup.h"

#include <QString>

namespace kadenzo
{

struct ProfileUser;

// What the follow button of a profile or list entry does.
enum class ButtonAction
{
    acceptRequest,
    requested,
    following,
    followBack,
    follow,
    rejectRequest,
    unblock,
};

// The button's label in the app language.
QString title(ButtonAction action, const TextLookup& texts);
// Whether the button is drawn emphasised (accept, follow back, follow).
bool isEmphasised(ButtonAction action);
// The action the follow button shows for `user`; `inRequestList` is set for
// the entries of the incoming follow requests.
ButtonAction buttonActionFor(const ProfileUser& user, bool inRequestList = false);

// The entries of a profile's action sheet.
enum class ProfileDialogAction
{
    block,
    unblock,
    mute,
    unmute,
    report,
    share,
};

// The three own lists of the privacy settings.
enum class ProfileListType
{
    sentFollowRequests,
    mutedUsers,
    blockedUsers,
};

} // namespace kadenzo

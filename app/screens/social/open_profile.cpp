/*
 * Turns a user into a pushed profile page, keeping the null check here so that callers need none.
 */
#include "screens/social/open_profile.h"

#include "models/classes/profile_user.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/screen_factory.h"

namespace kadenzo
{

void openProfile(QWidget* context, ScreenFactory& screens, const ProfileUser& user)
{
    if (QWidget* page = screens.createProfileScreen(user))
    {
        KadenzoNavigator::push(context, page);
    }
}

} // namespace kadenzo

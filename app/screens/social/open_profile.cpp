#include "screens/social/open_profile.h"

#include "models/classes/profile_user.h"
#include "services/app_hooks.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/placeholder_screen.h"

namespace kadenzo
{

void openProfile(QWidget* context, const ProfileUser& user)
{
    QWidget* page = appHooks().createProfileScreen(user);
    if (!page)
    {
        page = new PlaceholderScreen(QStringLiteral("ProfileScreen"));
    }
    KadenzoNavigator::push(context, page);
}

} // namespace kadenzo

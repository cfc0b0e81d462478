/*
 * Routes the shell's connection screen hook to ConnectionScreenPresenter, passing on the context
 * and the onboarding choice, with the orientation lock off.
 */
#include "utils/navigation/launch_hooks.h"

#include "services/app_hooks.h"
#include "utils/context/app_context.h"
#include "utils/navigation/connection_screen_presenter.h"
#include "widgets/navigation/navigator.h"

namespace kadenzo
{

void installLaunchHooks()
{
    AppHooks& hooks = appHooks();
    hooks.showConnectionScreen = [](QWidget* context, bool fromOnboarding)
    { return ConnectionScreenPresenter().showConnectionScreen(context, false, fromOnboarding); };
}

} // namespace kadenzo

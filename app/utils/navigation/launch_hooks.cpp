#include "utils/navigation/launch_hooks.h"

#include "services/app_hooks.h"
#include "utils/context/app_context.h"
#include "utils/navigation/app_launch_dialogs.h"
#include "utils/navigation/connection_screen_presenter.h"
#include "widgets/navigation/navigator.h"
#include "widgets/tutorial/bottom_tutorial_dialog.h"

namespace kadenzo
{

void installLaunchHooks(ScreenFactory& screens)
{
    AppHooks& hooks = appHooks();
    hooks.presentAppLaunchDialogs = [&screens](QWidget* context)
    { AppLaunchDialogs::instance().presentAppLaunchDialogs(context, screens); };
    hooks.showBottomTutorial = [](QWidget* context, const QString& page, std::function<void()> closed)
    {
        const std::optional<BottomTutorialPage> parsed = bottomTutorialPageFromName(page);
        if (!parsed || !BottomTutorialDialog::show(context, *parsed, closed))
        {
            if (closed)
            {
                closed();
            }
        }
    };
    hooks.showConnectionScreen = [](QWidget* context, bool fromOnboarding)
    { return ConnectionScreenPresenter().showConnectionScreen(context, false, fromOnboarding); };
}

} // namespace kadenzo

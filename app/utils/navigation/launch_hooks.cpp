#include "utils/navigation/launch_hooks.h"

#include "services/app_hooks.h"
#include "utils/context/app_context.h"
#include "utils/navigation/app_launch_dialogs.h"
#include "utils/navigation/connection_screen_presenter.h"
#include "widgets/navigation/navigator.h"
#include "widgets/tutorial/bottom_tutorial_dialog.h"
#include "widgets/tutorial/tutorial_dialogs.h"

namespace kadenzo
{

void installLaunchHooks()
{
    AppHooks& hooks = appHooks();
    hooks.presentAppLaunchDialogs = [](QWidget* context)
    { AppLaunchDialogs::instance().presentAppLaunchDialogs(context); };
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
    // The session summary's tour.
    hooks.showSummaryTourPopover =
        [](QWidget* context, const QString& popover, double y, std::function<void()> closed)
    {
        using Show = void (*)(QWidget*, double, TutorialDialogs::Closed);
        const std::pair<const char*, Show> popovers[] = {
            {"showSummaryProgressDialog", &TutorialDialogs::showSummaryProgressDialog},
            {"showSongSection", &TutorialDialogs::showSongSection},
            {"showTimingAccuracy", &TutorialDialogs::showTimingAccuracy},
            {"showDynamicConsistency", &TutorialDialogs::showDynamicConsistency},
        };
        for (const auto& [name, show] : popovers)
        {
            if (popover == QLatin1String(name))
            {
                show(context, y, std::move(closed));
                return;
            }
        }
        // A name no popover has: nothing to wait for.
        if (closed)
        {
            closed();
        }
    };
    hooks.showConnectionScreen = [](QWidget* context, bool fromOnboarding)
    { return ConnectionScreenPresenter().showConnectionScreen(context, false, fromOnboarding); };
}

} // namespace kadenzo

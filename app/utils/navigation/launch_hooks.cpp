#include "utils/navigation/launch_hooks.h"

#include "models/provider/model_registry.h"
#include "services/app_hooks.h"
#include "utils/app_context.h"
#include "utils/navigation/app_launch_dialogs.h"
#include "utils/navigation/connection_screen_presenter.h"
#include "widgets/connection/connection_button_widget.h"
#include "widgets/navigation/navigator.h"
#include "widgets/tutorial/bottom_tutorial_dialog.h"

namespace kadenzo
{

void installLaunchHooks()
{
    AppHooks& hooks = appHooks();
    hooks.presentAppLaunchDialogs = [](QWidget* context)
    { AppLaunchDialogs::instance().presentAppLaunchDialogs(context); };
    hooks.presentDeviceDetected = []
    {
        QWidget* root = appContext().applicationKey ? static_cast<QWidget*>(appContext().applicationKey)
                                                    : appContext().root.data();
        DeviceDetectedPresenter::presentScreen(root);
    };
    hooks.BottomTutorialDialog = [](QWidget* context, const QString& page, std::function<void()> closed)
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
    { ConnectionScreenPresenter().showConnectionScreen(context, false, fromOnboarding); };
    hooks.ConnectionButtonWidget = []() -> QWidget*
    {
        ModelRegistry* models = appContext().models;
        return models ? new ConnectionButtonWidget(*models) : nullptr;
    };
}

} // namespace kadenzo

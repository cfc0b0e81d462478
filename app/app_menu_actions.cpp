/*
 * Fills a MenuActions with callbacks and hands it to the menu handler. The callbacks look up the
 * window, pane and navigator in the app context when they run, not when they are installed, so the
 * menu can be set up before these exist. The volume and tempo commands share one helper that shows
 * a sheet over the left highway pane.
 */
#include "app_menu_actions.h"

#include "models/handlers/menu_handler.h"
#include "models/provider/model_registry.h"
#include "models/state/tab_bar_model.h"
#include "utils/context/app_context.h"
#include "widgets/dialogs/feedback_helper.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/screen_factory.h"

namespace kadenzo
{

void AppMenuActions::install(MenuHandler& menu, ScreenFactory& screens, ModelRegistry& models)
{
    MenuActions actions;
    actions.openWebsite = [] { FeedbackHelper::openWebsite(); };
    actions.sendGenericSupportEmail = []
    {
        if (appContext().applicationKey && appContext().applicationKey->isVisible())
        {
            FeedbackHelper::sendGenericSupportEmail();
        }
    };
    actions.highwayContextExists = [] { return !appContext().leftHighwayKey.isNull(); };
    // Takes over the sheet it is given. The caller has built it before the pane is checked, so it
    // is deleted here when there is no visible pane; deleting a null content does nothing.
    auto openSheet = [](QWidget* content)
    {
        Navigator* pane = appContext().leftHighwayKey;
        if (!content || !pane || !pane->isVisible())
        {
            delete content;
            return;
        }
        DialogOptions options;
        options.barrierColor = QColor(0, 0, 0, 20);
        options.bottomSheet = true;
        pane->showDialog(content, options);
    };
    actions.openVolumeSettings = [&screens, openSheet] { openSheet(screens.createVolumeSettingsPopup()); };
    actions.openTempoSettings = [&screens, openSheet](PlayAlongModel* playAlong)
    { openSheet(screens.createMetronomeSettings(playAlong)); };
    actions.openPreferences = [&screens, &models]
    {
        Navigator* left = appContext().leftNavigator;
        if (!left)
        {
            return false;
        }
        // The tab is switched and the pages popped before the push, so the settings land directly
        // on the first page. The result is false only when there is no left navigator.
        if (auto* tabs = models.get<TabBarModel>())
        {
            tabs->changeSelectedTabBar(3);
        }
        left->popToFirst();
        if (QWidget* settings = screens.createSettingsScreen(models))
        {
            KadenzoNavigator::push(left, settings);
        }
        return true;
    };
    menu.setActions(std::move(actions));
}

} // namespace kadenzo

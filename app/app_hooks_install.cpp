/*
 * Points the account, settings, profile and classroom screens at the services of an AppStart. The
 * bundles are filled in place: the account one is reached through accountServices(), the settings
 * and classroom ones belong to the start's screenServices(). Addresses of the start's services,
 * and a reference to the start itself, are kept in them, so the start must hold its services
 * before the install and outlive the screens' use of them.
 */
#include "app_hooks_install.h"

#include "app_start.h"
#include "models/provider/model_registry.h"
#include "models/state/activity_model.h"
#include "screens/account_settings/settings_screen.h"
#ifdef KADENZO_DEV_TOOLS
#include "screens/dev_tools/dev_tools_screen.h"
#endif
#include "screens/classroom/classroom_services.h"
#include "screens/onboarding/onboarding_flow.h"
#include "screens/profile/community_update_screen3.h"
#include "services/api/backend_services.h"
#include "services/api/course_content.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "widgets/account/account_services.h"
#include "widgets/inputs/account_rules.h"
#include "widgets/navigation/kadenzo_navigator.h"

namespace kadenzo
{

void installSharedUiHooks()
{
    // The account fields' rules and the e-mail typo suggestion.
    installAccountRules();
}

void installSocialHooks(AppStart& start)
{
    ClassroomServices& services = start.screenServices().classroom;
    services.classroom = start.classroomApi();
    services.profiles = start.profileApi();
    services.courses = &start.courseContent();
    services.activity = start.modelServices().activity;
}

void installAccountHooks(AppStart& start)
{
    AccountServices& services = accountServices();
    UserApiService* userApi = &start.backend().userApi();
    services.userApi = userApi;
    services.reloadUser = [userApi](const AccountModels& models)
    {
        // getUser yields a User, while this hook promises only completion, so a completer drops
        // the value and passes an error on unchanged. Both callbacks hold a copy, and each copy
        // settles the one future returned.
        Completer<void> done;
        whenFinished(
            unowned, userApi->getUser(UserModels{models.user, models.drumKit, models.notes}),
            [done](User) { done.complete(); }, [done](std::exception_ptr error) { done.fail(error); });
        return done.future();
    };
    // Goes through the start at each call, whereas reloadUser keeps the address of the API service
    // found at install time.
    services.clearUserState = [&start](const AccountModels& models)
    {
        return start.backend().users().clearUserState(models.user, models.drumKit, models.position,
                                                      models.follow);
    };
    SettingsServices& settings = start.screenServices().settings;
    settings.preferences = &start.preferences();
    settings.userApi = userApi;
    settings.drumKits = &start.drumKitApi();
#ifdef KADENZO_DEV_TOOLS
    settings.createDevToolsScreen = [&start](ModelRegistry& models) -> QWidget*
    { return new DevToolsScreen(models, start.screenServices().dialogs); };
#endif
    // The place and picture steps after a sign-up.
    services.openProfileStep = &CommunityUpdateScreen3::open;
}

void installAppHooks(AppStart& start)
{
    installSharedUiHooks();
    installAccountHooks(start);
    installSocialHooks(start);
}

} // namespace kadenzo

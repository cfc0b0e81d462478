#pragma once

#include "screens/account_settings/settings_screen.h"
#include "screens/classroom/classroom_services.h"
#include "services/shell/dialog_services.h"
#include "widgets/account/account_services.h"

namespace kadenzo
{

// What the app's screens reach beyond the models and the screen factory,
// one part per subsystem. The start owns it and fills it in as it is built;
// the screen factory hands each screen its part. UI thread.
struct ScreenServices
{
    // The account and profile pages.
    AccountServices account;
    SettingsServices settings;
    ClassroomServices classroom;
    // The launch steps, the survey, the review prompt and the developer page.
    DialogServices dialogs = standInDialogServices();
};

} // namespace kadenzo

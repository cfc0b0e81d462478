#pragma once

namespace kadenzo
{

class AppStart;
class Preferences;

// The shell's hooks served by the screens and widgets above the shell, one
// function per subsystem. UI thread.

// Shared UI: the account fields' rules.
void installSharedUiHooks();
// The Activity tab's screen.
void installActivityHooks();
// The account pages' services (the sign-in calls, the user reload) and the
// create-account hook.
void installAccountHooks(AppStart& start);
// Social graph and classroom: the profile pages and the classroom's services.
void installSocialHooks(AppStart& start);

// Every subsystem's hooks, installed once by the app's entry before `start`
// runs; the hooks then reach the start's services and models.
void installAppHooks(AppStart& start);

} // namespace kadenzo

#pragma once

namespace kadenzo
{

class AppStart;
class Preferences;

// The shell's hooks served by the screens and widgets above the shell, one
// function per subsystem. UI thread.

// Shared UI: the account fields' rules.
void installSharedUiHooks();
// Courses: the drum kit's overview that a course text's "This is your drum
// kit" button opens, on the models of the running app.
void installCoursesUiHooks();
// The Activity tab's screen.
void installActivityHooks();
// The account pages' services (the sign-in calls, the user reload) and the
// create-account hook.
// The Courses tab, the course page (with its services) and the sheet after
// the tutorial song.
void installCourseScreenHooks(AppStart& start);
void installAccountHooks(AppStart& start);
// Social graph and classroom: the profile pages and the classroom's services.
void installSocialHooks(AppStart& start);

// Every subsystem's hooks, installed once by the app's entry before `start`
// runs; the hooks then reach the start's services and models.
void installAppHooks(AppStart& start);

} // namespace kadenzo

#pragma once

class QWidget;

namespace kadenzo
{

struct DialogServices;
class ModelRegistry;
class Preferences;
class ScreenFactory;

// The steps after the tab shell's first frame: the notifications when the
// app was opened for them, else the experience survey once for a signed-in,
// verified, English-speaking user at a launch after the one that showed the
// first-run guide, else the consumed update flag. UI thread.
class AppLaunchDialogs
{
public:
    // Takes the step that applies; `context` is a widget of the shown tree,
    // `screens` makes the notifications page, `dialogs` serves the survey.
    void presentAppLaunchDialogs(QWidget* context, ScreenFactory& screens, const DialogServices& dialogs);
    // Whether the survey is offered now.
    static bool surveyDue(ModelRegistry& models, Preferences& preferences);

    static constexpr const char* kSurveyShownKey = "survey_shown";
    static constexpr const char* kShowAppUpdateKey = "show_app_update";
};

} // namespace kadenzo

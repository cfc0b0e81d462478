/*
 * Takes at most one step once the app is up: opening the notifications, offering the survey, or
 * clearing the stored update flag. The order is the priority, since the first two return early and
 * leave what follows them for a later call. The survey's conditions sit in surveyDue, which only
 * reads; the presenting method writes the preference that makes the offer a single one.
 */
#include "utils/navigation/app_launch_dialogs.h"

#include "models/provider/model_registry.h"
#include "models/state/language_model.h"
#include "models/state/notification_model.h"
#include "models/state/onboarding_model.h"
#include "models/state/tab_bar_model.h"
#include "models/state/user_model.h"
#include "screens/dialogs/survey_dialog.h"
#include "services/shell/dialog_services.h"
#include "services/storage/preferences.h"
#include "utils/context/app_context.h"
#include "utils/text/app_locale.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/screen_factory.h"

#include <QPointer>

namespace kadenzo
{

bool AppLaunchDialogs::surveyDue(ModelRegistry& models, Preferences& preferences)
{
    const UserModel* user = models.get<UserModel>();
    // An unset verified value counts as 0, so such a user is not asked.
    if (!user || !user->user() || user->user()->verified.value_or(0) != 1)
    {
        return false;
    }
    const LanguageModel* language = models.get<LanguageModel>();
    // The locale held by the language model wins; the app context's locale stands in when there is
    // none.
    const QLocale locale = language && language->locale() ? *language->locale() : appContext().locale();
    if (languageCodeOf(locale) != QStringLiteral("en"))
    {
        return false;
    }
    // Not in the run that took the user through the first-run guide: the
    // app has hardly been used yet, and the tab shell shows its tips.
    const OnboardingModel* onboarding = models.get<OnboardingModel>();
    if (onboarding && onboarding->guideDueAtStart())
    {
        return false;
    }
    // Everyone else who meets the conditions is offered the short survey, once.
    return preferences.getBool(QString::fromLatin1(kSurveyShownKey)) != true;
}

void AppLaunchDialogs::presentAppLaunchDialogs(QWidget* context, ScreenFactory& screens,
                                               const DialogServices& dialogs)
{
    ModelRegistry* models = appContext().models;
    Preferences* preferences = dialogs.preferences;
    QPointer<QWidget> shown(context);
    if (!models || !preferences || !shown)
    {
        return;
    }
    // A missing tab bar model or page skips only its own step; the method still returns, so no
    // survey covers the notifications.
    const NotificationModel* notifications = models->get<NotificationModel>();
    if (notifications && notifications->shouldNavigateToNotificationScreen())
    {
        if (TabBarModel* tabBar = models->get<TabBarModel>())
        {
            tabBar->changeSelectedTabBar(3);
        }
        if (QWidget* page = screens.createNotificationsScreen())
        {
            KadenzoNavigator::push(context, page);
        }
        return;
    }
    if (surveyDue(*models, *preferences))
    {
        SurveyDialog::show(context, SurveyType::brief, dialogs);
        // Stored as soon as the survey is shown, without waiting for an answer, so closing it
        // unanswered also counts.
        preferences->setBool(QString::fromLatin1(kSurveyShownKey), true);
        return;
    }
    if (preferences->getBool(QString::fromLatin1(kShowAppUpdateKey)) == true)
    {
        preferences->setBool(QString::fromLatin1(kShowAppUpdateKey), false);
    }
}

} // namespace kadenzo

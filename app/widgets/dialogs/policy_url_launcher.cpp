/*
 * Two stateless functions, alike but for the event they log and the page they open: both read the
 * reporter and the locale from the app context at each call, so the page follows the language set
 * at that moment.
 */
#include "widgets/dialogs/policy_url_launcher.h"

#include "services/analytics/account_analytics.h"
#include "utils/context/app_context.h"
#include "utils/text/app_locale.h"
#include "utils/text/localization_utils.h"
#include "widgets/dialogs/feedback_helper.h"

namespace kadenzo::PolicyUrlLauncher
{

void openPrivacyPolicy(const QString& location)
{
    AccountAnalytics::privacyPolicyTapped(location, appContext().analytics());
    FeedbackHelper::openOrShowAddress(
        LocalizationUtils::privacyNoticePage(languageCodeOf(appContext().locale())));
}

void openTermsOfUse(const QString& location)
{
    AccountAnalytics::termsOfUseTapped(location, appContext().analytics());
    FeedbackHelper::openOrShowAddress(LocalizationUtils::termsPage(languageCodeOf(appContext().locale())));
}

} // namespace kadenzo::PolicyUrlLauncher

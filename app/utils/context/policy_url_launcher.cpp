/*
 * Opens the policy pages in the language of the installed context's locale, recording the tap
 * first. A context must be installed, since appContext() ends the program without one. The result
 * of opening the page is ignored.
 */
#include "utils/context/policy_url_launcher.h"

#include "services/analytics/account_analytics.h"
#include "utils/context/app_context.h"
#include "utils/text/app_locale.h"
#include "utils/text/localization_utils.h"

#include <QDesktopServices>

namespace kadenzo::PolicyUrlLauncher
{

void openPrivacyPolicy(const QString& location)
{
    AccountAnalytics::privacyPolicyTapped(location, appContext().analytics());
    QDesktopServices::openUrl(LocalizationUtils::privacyNoticePage(languageCodeOf(appContext().locale())));
}

void openTermsOfUse(const QString& location)
{
    AccountAnalytics::termsOfUseTapped(location, appContext().analytics());
    QDesktopServices::openUrl(LocalizationUtils::termsPage(languageCodeOf(appContext().locale())));
}

} // namespace kadenzo::PolicyUrlLauncher

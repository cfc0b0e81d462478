/*
 * Each function reports the tap with the place it came from, then hands the page for the app's
 * current language to the desktop's URL handler. The result of opening is not passed on to the
 * caller.
 */
#include "utils/policy_url_launcher.h"

#include "services/analytics/account_analytics.h"
#include "utils/app_context.h"
#include "utils/app_locale.h"
#include "utils/localization_utils.h"

#include <QDesktopServices>

namespace kadenzo::PolicyUrlLauncher
{

void openPrivacyPolicy(const QString& location)
{
    AccountAnalytics::privacyPolicyTapped(location);
    QDesktopServices::openUrl(LocalizationUtils::privacyNoticePage(languageCodeOf(appContext().locale())));
}

void openTermsOfUse(const QString& location)
{
    AccountAnalytics::termsOfUseTapped(location);
    QDesktopServices::openUrl(LocalizationUtils::termsPage(languageCodeOf(appContext().locale())));
}

} // namespace kadenzo::PolicyUrlLauncher

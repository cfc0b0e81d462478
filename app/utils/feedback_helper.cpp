#include "utils/feedback_helper.h"

#include "services/analytics/free_play_analytics.h"
#include "utils/app_context.h"
#include "utils/app_locale.h"
#include "utils/localization_utils.h"

#include <QDesktopServices>

namespace kadenzo::FeedbackHelper
{

namespace
{
// The language the app shows: the chosen one, else the system's as
// resolved against the supported languages.
QString languageCode()
{
    return languageCodeOf(appContext().locale());
}
} // namespace

void sendGenericSupportEmail()
{
    FreePlayAnalytics::supportEmailTapped();
    QDesktopServices::openUrl(LocalizationUtils::contactPage(languageCode()));
}

void openWebsite()
{
    FreePlayAnalytics::feedbackTapped();
    QDesktopServices::openUrl(LocalizationUtils::accountLoginPage());
}

void openSetupPage()
{
    QDesktopServices::openUrl(LocalizationUtils::connectDrumsPage(languageCode()));
}

} // namespace kadenzo::FeedbackHelper

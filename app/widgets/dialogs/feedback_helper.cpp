/*
 * Opens web pages through the desktop's URL handler and copes with the case that none takes them.
 * Most entry points go through one helper, which falls back to a dialog with the address; the
 * review page instead returns the address to its caller. Analytics events are logged before the
 * page is opened, so a tap counts even when no browser starts.
 */
#include "widgets/dialogs/feedback_helper.h"

#include "services/analytics/free_play_analytics.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/text/app_locale.h"
#include "utils/text/localization_utils.h"
#include "widgets/dialogs/address_dialog.h"
#include "widgets/navigation/navigator.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrl>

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

bool openOrShowAddress(const QUrl& address)
{
    if (QDesktopServices::openUrl(address))
    {
        return true;
    }
    qWarning().noquote() << "no browser opened" << address.toString();
    // Without an application navigator there is nowhere to show the dialog, and the warning in the
    // log is all that remains.
    if (appContext().applicationKey)
    {
        AddressDialog::show(appContext().applicationKey, address);
    }
    return false;
}

void sendGenericSupportEmail()
{
    FreePlayAnalytics::supportEmailTapped(appContext().analytics());
    openOrShowAddress(LocalizationUtils::contactPage(languageCode()));
}

void openWebsite()
{
    FreePlayAnalytics::feedbackTapped(appContext().analytics());
    openOrShowAddress(LocalizationUtils::accountLoginPage());
}

QFuture<std::optional<QUrl>> openReviewPage()
{
    const QUrl page = LocalizationUtils::reviewPage();
    std::optional<QUrl> unopened;
    if (!QDesktopServices::openUrl(page))
    {
        qWarning().noquote() << "no browser opened" << page.toString();
        unopened = page;
    }
    // The future is already completed when it is returned: empty when the page was opened,
    // otherwise holding the address.
    Completer<std::optional<QUrl>> done;
    done.complete(unopened);
    return done.future();
}

void openSetupPage()
{
    openOrShowAddress(LocalizationUtils::connectDrumsPage(languageCode()));
}

} // namespace kadenzo::FeedbackHelper

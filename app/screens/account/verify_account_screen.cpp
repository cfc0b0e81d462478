/*
 * Confirms an e-mail address with a mailed code, on two pages that share one form setup.
 * VerifyAccountScreen first asks the service for a verification id and builds the form when it
 * arrives, while CreateAccountVerifyScreen is given the id and builds the form at once. In both,
 * verifyEmailOptions makes a good code reload the user first and close the page after that. The
 * callbacks hold the account services by reference, so these must outlive the pages and a running
 * reload.
 */
#include "screens/account/verify_account_screen.h"

#include "services/analytics/account_analytics.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/account/account_services.h"
#include "widgets/account/validation_widget.h"
#include "widgets/account/verify_account_widget.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(lcVerifyPage, "kadenzo.account.verify")
}

QFuture<void> reloadSignedInUser(const AccountServices& account)
{
    if (!account.reloadUser)
    {
        qCWarning(lcVerifyPage) << "no user reload installed";
        // A finished future lets the caller go on as after a real reload, so the page still
        // closes.
        return QtFuture::makeReadyFuture();
    }
    return account.reloadUser(AccountPages::models(account));
}

namespace
{

// The code form of an e-mail check: a good code reloads the signed-in user,
// then closes `page` (unless it has gone) and runs `closed`.
VerifyAccountWidget::Options verifyEmailOptions(const AccountServices& account, const QString& vid,
                                                QPointer<AccountPage> page, std::function<void()> closed = {})
{
    VerifyAccountWidget::Options options;
    options.vid = vid;
    options.type = VerifyAccountType::verifyEmail;
    // page is a guarded pointer that turns null when the page is deleted, while closed is copied,
    // so the callback can use both after the page has gone.
    options.onSuccess = [&account, page, closed]
    {
        Completer<void> done;
        // Not tied to the page: the reload's result is handled even if the page has gone. done
        // then passes the outcome on to the form; a failed reload leaves the page open and skips
        // closed.
        whenFinished(
            unowned, reloadSignedInUser(account),
            [page, closed, done]
            {
                if (page)
                {
                    page->close();
                }
                if (closed)
                {
                    closed();
                }
                done.complete();
            },
            [done](std::exception_ptr error) { done.fail(error); });
        return done.future();
    };
    return options;
}

} // namespace

VerifyAccountScreen::VerifyAccountScreen(const AccountServices& account, const QString& email,
                                         QWidget* parent)
    : AccountPage(QStringLiteral("VerifyAccountScreen"), AppLocalization::instance().verifyAccountTitle(),
                  true, parent),
      m_account(account), m_email(email), m_spinner(new KadenzoProgressIndicator(36)),
      m_banner(new ValidationWidget(ValidationState::error, [this] { m_banner->setState(std::nullopt); })),
      m_retry(new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::regular,
                                AppLocalization::instance().resendCodeButton()))
{
    m_spinner->setObjectName(QStringLiteral("progress"));
    m_banner->setObjectName(QStringLiteral("stepOneBanner"));
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setOnPressed([this] { requestCode(); });
    m_retry->hide();
    column()->addWidget(m_banner);
    column()->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column()->addWidget(m_retry);
    column()->addStretch();
    // Comes last because requestCode can show or hide the banner, the spinner and the retry button
    // straight away.
    requestCode();
}

void VerifyAccountScreen::requestCode()
{
    // A second call during a request is dropped, and so is one after the id has come, which would
    // otherwise add a second form.
    if (m_requesting || m_vid)
    {
        return;
    }
    SecurityApiService* security = m_account.security;
    if (!security)
    {
        qCWarning(lcVerifyPage) << "no account service to ask for a code";
        m_banner->setState(FormValidationState::networkIssue);
        m_spinner->hide();
        m_retry->show();
        return;
    }
    m_requesting = true;
    m_banner->setState(std::nullopt);
    m_spinner->show();
    m_retry->setLoading(true);
    whenFinished(
        this, security->verifyEmailAccount(VerifyAccountRequest{m_email}, VerifyAccountType::verifyEmail),
        [this](QString vid)
        {
            m_requesting = false;
            m_vid = vid;
            m_spinner->hide();
            m_retry->hide();
            // The form needs the id, so it cannot exist earlier; index 0 puts it above the banner.
            m_form = new VerifyAccountWidget(m_account, verifyEmailOptions(m_account, vid, this));
            column()->insertWidget(0, m_form);
        },
        [this](std::exception_ptr error)
        {
            m_requesting = false;
            m_spinner->hide();
            m_retry->setLoading(false);
            m_retry->show();
            // Falls back to networkIssue when the error maps to no state, so a failed request
            // still sets a banner.
            m_banner->setState(AccountPages::failureState(error).value_or(FormValidationState::networkIssue));
        });
}

CreateAccountVerifyScreen::CreateAccountVerifyScreen(const AccountServices& account, const QString& vid,
                                                     QWidget* parent)
    : AccountPage(QStringLiteral("CreateAccountVerifyScreen"),
                  AppLocalization::instance().verifyAccountTitle(), true, parent)
{
    // The analytics event runs after the page is closed, and still runs if the page went away
    // during the reload; a failed reload logs none.
    m_form = new VerifyAccountWidget(
        account, verifyEmailOptions(account, vid, this,
                                    [] { AccountAnalytics::accountCreated(appContext().analytics()); }));
    column()->addWidget(m_form);
    column()->addStretch();
}

} // namespace kadenzo

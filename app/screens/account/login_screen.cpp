/*
 * Signs the user in with an e-mail address and a password. logIn first waits for the time zone,
 * then reads the fields, validates them and hands the request to the security service; success
 * closes the page and failure goes to the banner through setState. m_loading is set just for the
 * service call, and m_lastEmail keeps the address of the latest attempt for the banner's link to
 * the code page. The account services are kept by reference and must outlive the page.
 */
#include "screens/account/login_screen.h"

#include "models/requests/security_requests.h"
#include "screens/account/forgot_password_screen.h"
#include "screens/account/verify_account_screen.h"
#include "services/analytics/account_analytics.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/account/account_services.h"
#include "widgets/account/validation_widget.h"
#include "widgets/buttons/image_button.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/navigation/kadenzo_navigator.h"

#include <QLineEdit>
#include <QLoggingCategory>
#include <QTimer>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(lcLogin, "kadenzo.account.login")
}

LoginScreen::LoginScreen(const AccountServices& account, QWidget* parent)
    : AccountPage(QStringLiteral("LoginScreen"), AppLocalization::instance().logInButtonTitle(), true,
                  parent),
      m_account(account),
      m_banner(new ValidationWidget(
          ValidationState::error, [this] { setState(std::nullopt); }, [this] { verifyLoginTapped(); })),
      m_button(new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular,
                                 AppLocalization::instance().logInButtonTitle()))
{
    const AppLocalizations& texts = AppLocalization::instance();
    m_banner->setObjectName(QStringLiteral("loginBanner"));

    m_email = makeEmailField(true);
    makePasswordField(m_password, [this] { logIn(); });
    enterMovesOn({m_email, m_password});
    m_form.add(m_email);
    m_form.add(m_password);
    validateWhileTyping({m_email, m_password}, m_autoValidate);

    auto* forgot = new PressableText(texts.forgotPasswordButton());
    forgot->setObjectName(QStringLiteral("forgotPasswordButton"));
    forgot->setFont(Theme::font(Theme::TextStyle::bodyMedium, 1));
    forgot->setColor(Theme::accentBlue);
    forgot->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    forgot->setAction([this] { forgotPassword(); });

    m_button->setObjectName(QStringLiteral("logInButton"));
    m_button->setOnPressed([this] { logIn(); });

    column()->addWidget(m_banner);
    column()->addWidget(m_email);
    column()->addWidget(m_password);
    column()->addWidget(forgot);
    column()->addSpacing(8);
    column()->addWidget(m_button);
    column()->addStretch();
}

void LoginScreen::logIn()
{
    // Set from the first attempt on; nothing in this class turns it off again.
    m_autoValidate = true;
    whenFinished(
        this, AccountPages::timeZone(m_account),
        [this](QString zone)
        {
            // The page may have closed during the wait for the time zone, and no sign-in is
            // started then.
            if (!isOpen())
            {
                return;
            }
            // Read here and not before the wait, so the request carries what the fields hold now.
            LoginRequest request{m_email->text().trimmed(), m_password->text().trimmed(), std::move(zone)};
            // Kept before validation, so even an attempt that goes no further replaces the
            // address.
            m_lastEmail = request.email;
            // Validation runs first, so the fields are checked even during a sign-in. The
            // m_loading test has to sit after the wait: two quick presses can both be waiting for
            // the zone, the first to return sets m_loading, and the second stops here.
            if (!m_form.validate() || m_loading)
            {
                return;
            }
            SecurityApiService* security = m_account.security;
            if (!security)
            {
                qCWarning(lcLogin) << "no account service to sign in with";
                setState(FormValidationState::networkIssue);
                return;
            }
            setLoading(true);
            // The service resets the stored sign-in itself when one was
            // stored before; the page resets nothing.
            whenFinished(
                this, security->loginUser(AccountPages::models(m_account), request),
                [this]
                {
                    setLoading(false);
                    setState(std::nullopt);
                    close();
                },
                [this](std::exception_ptr error)
                {
                    setLoading(false);
                    // failureState may give no state, which clears the banner.
                    setState(AccountPages::failureState(error));
                });
        },
        [](std::exception_ptr) {});
}

void LoginScreen::forgotPassword()
{
    AccountAnalytics::forgotPasswordTapped(appContext().analytics());
    PushOptions options;
    options.showModal = true;
    // The field's current text goes along, even when it is empty or was never submitted.
    KadenzoNavigator::push(this, new ForgotPasswordScreen(m_account, m_email->text().trimmed()), options);
}

void LoginScreen::verifyLoginTapped()
{
    if (!m_lastEmail)
    {
        return;
    }
    setState(std::nullopt);
    PushOptions options;
    options.showModal = true;
    // Uses the address of the last attempt, not the field's text, which may have been edited since
    // the banner appeared.
    KadenzoNavigator::push(this, new VerifyAccountScreen(m_account, *m_lastEmail), options);
}

void LoginScreen::setState(std::optional<FormValidationState> state)
{
    // m_state mirrors what the banner is given, so both change together here.
    m_state = state;
    m_banner->setState(state);
}

void LoginScreen::setLoading(bool loading)
{
    m_loading = loading;
    m_button->setLoading(loading);
    setCancelShown(!loading);
}

} // namespace kadenzo

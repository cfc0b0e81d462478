#include "screens/account/forgot_password_email_screen.h"

#include "models/requests/security_requests.h"
#include "screens/account/account_page.h"
#include "services/async_helpers.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/account/account_services.h"
#include "widgets/account/validation_widget.h"
#include "widgets/account/verify_account_widget.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/page/styled_label.h"

#include <QLineEdit>
#include <QLoggingCategory>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(lcResetEmail, "kadenzo.account.reset")
}

ForgotPasswordEmailScreen::ForgotPasswordEmailScreen(const QString& email,
                                                     std::function<void(const QString&)> onVid,
                                                     QWidget* parent)
    : QWidget(parent), m_onVid(std::move(onVid)),
      m_banner(new ValidationWidget(ValidationState::error, [this] { setState(std::nullopt); })),
      m_email(AccountPage::makeEmailField(true)),
      m_button(new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular,
                                 AppLocalization::instance().sendEmailButton()))
{
    const AppLocalizations& texts = AppLocalization::instance();
    setObjectName(QStringLiteral("ForgotPasswordEmailScreen"));
    m_banner->setObjectName(QStringLiteral("resetEmailBanner"));
    m_email->setText(email);
    m_form.add(m_email);
    AccountPage::validateWhileTyping({m_email}, m_autoValidate);
    connect(m_email->lineEdit(), &QLineEdit::returnPressed, this,
            [this]
            {
                m_email->lineEdit()->clearFocus();
                sendEmail();
            });

    auto* body = new StyledLabel(Theme::TextStyle::bodyMedium);
    body->setObjectName(QStringLiteral("forgotPasswordBody"));
    body->setText(texts.forgotPasswordBody(kCodeLength));
    body->setColor(Theme::text);

    m_button->setObjectName(QStringLiteral("sendEmailButton"));
    m_button->setOnPressed([this] { sendEmail(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(32);
    column->addWidget(body);
    column->addSpacing(16);
    column->addWidget(m_banner);
    column->addSpacing(16);
    column->addWidget(m_email);
    column->addSpacing(32);
    column->addWidget(m_button);
    column->addSpacing(48);
    column->addStretch();
}

void ForgotPasswordEmailScreen::sendEmail()
{
    m_autoValidate = true;
    if (!m_form.validate() || m_loading)
    {
        return;
    }
    const VerifyAccountRequest request{m_email->text().trimmed()};
    SecurityApiService* security = AccountPages::security();
    if (!security)
    {
        qCWarning(lcResetEmail) << "no account service to ask for a reset code";
        setState(FormValidationState::networkIssue);
        return;
    }
    setLoading(true);
    whenFinished(
        this, security->verifyEmailAccount(request, VerifyAccountType::forgotPassword),
        [this](QString vid)
        {
            setLoading(false);
            setState(std::nullopt);
            if (m_onVid)
            {
                m_onVid(vid);
            }
        },
        [this](std::exception_ptr error)
        {
            setLoading(false);
            setState(AccountPages::failureState(error).value_or(FormValidationState::networkIssue));
        });
}

void ForgotPasswordEmailScreen::setState(std::optional<FormValidationState> state)
{
    m_state = state;
    m_banner->setState(state);
}

void ForgotPasswordEmailScreen::setLoading(bool loading)
{
    m_loading = loading;
    m_button->setLoading(loading);
}

} // namespace kadenzo

/*
 * Asks for the account's address and has the server mail a code to it. The AccountFormRequest
 * member supplies the button and the banner and holds the loading and error state, while this
 * widget supplies the field and the call to make. The button and Enter both lead to sendEmail(),
 * and a good answer passes its id to the callback from the constructor, which lets the host move
 * to the next step.
 */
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
#include <QVBoxLayout>

namespace kadenzo
{

ForgotPasswordEmailScreen::ForgotPasswordEmailScreen(SecurityApiService* security, const QString& email,
                                                     std::function<void(const QString&)> onVid,
                                                     QWidget* parent)
    : QWidget(parent), m_onVid(std::move(onVid)),
      m_request(this, security, AppLocalization::instance().sendEmailButton(),
                QStringLiteral("resetEmailBanner"), QStringLiteral("sendEmailButton")),
      m_email(AccountPage::makeEmailField(true))
{
    const AppLocalizations& texts = AppLocalization::instance();
    setObjectName(QStringLiteral("ForgotPasswordEmailScreen"));
    // The address handed in by the host is only a starting value; sendEmail() reads the field
    // again, so edits count.
    m_email->setText(email);
    m_request.addFields({m_email});
    connect(m_email->lineEdit(), &QLineEdit::returnPressed, this,
            [this]
            {
                m_email->lineEdit()->clearFocus();
                sendEmail();
            });

    auto* body = new StyledLabel(Theme::TextStyle::bodyMedium);
    body->setObjectName(QStringLiteral("forgotPasswordBody"));
    // The text takes the code length from the shared constant, so it follows when that constant
    // changes.
    body->setText(texts.forgotPasswordBody(kCodeLength));
    body->setColor(Theme::text);

    m_request.button()->setOnPressed([this] { sendEmail(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(32);
    column->addWidget(body);
    column->addSpacing(16);
    column->addWidget(m_request.banner());
    column->addSpacing(16);
    column->addWidget(m_email);
    column->addSpacing(32);
    column->addWidget(m_request.button());
    column->addSpacing(48);
    column->addStretch();
}

void ForgotPasswordEmailScreen::sendEmail()
{
    // Validation is switched on before readyToSend() is asked, and a null answer from that call
    // means nothing may be sent now.
    m_request.startValidating();
    SecurityApiService* security = m_request.readyToSend();
    if (!security)
    {
        return;
    }
    const VerifyAccountRequest request{m_email->text().trimmed()};
    m_request.send(security->verifyEmailAccount(request, VerifyAccountType::forgotPassword),
                   [this](const QString& vid)
                   {
                       if (m_onVid)
                       {
                           // The callback may replace this step: ForgotPasswordScreen hides it and
                           // deletes it later, not at once, so this object is still alive when the
                           // call returns.
                           m_onVid(vid);
                       }
                   });
}

} // namespace kadenzo

/*
 * Collects the old password and the new one twice, and starts the change with the server.
 * changePassword trims the fields and compares the two new entries itself, before m_request
 * decides whether the form may be sent; the repeated entry is not part of the request. A
 * successful call returns a verification id, which opens the code page for a password change. The
 * banner and the button come from m_request and are only placed here.
 */
#include "screens/account_settings/change_password_screen.h"

#include "models/requests/security_requests.h"
#include "screens/account_settings/edit_account_verify_screen.h"
#include "services/async_helpers.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/account/account_services.h"
#include "widgets/account/validation_widget.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

ChangePasswordScreen::ChangePasswordScreen(ModelRegistry& models, const AccountServices& account,
                                           QWidget* parent)
    : AccountPage(QStringLiteral("ChangePasswordScreen"), AppLocalization::instance().changePasswordTitle(),
                  false, true, parent),
      m_models(models), m_account(account),
      m_request(this, account.security, AppLocalization::instance().changePasswordTitle(),
                QStringLiteral("changePasswordBanner"), QStringLiteral("changePasswordButton"))
{
    const AppLocalizations& texts = AppLocalization::instance();
    // makePasswordField sets the pointer it is given, so each field can be named only after its
    // call. The first two get an empty action; just the last one is given changePassword to run.
    AccountPage::makePasswordField(m_old, {}, texts.oldPasswordLabel(), texts.oldPasswordHint());
    m_old->setObjectName(QStringLiteral("oldPasswordField"));
    AccountPage::makePasswordField(m_new, {}, texts.newPasswordLabel(), texts.newPasswordHint());
    m_new->setObjectName(QStringLiteral("newPasswordField"));
    AccountPage::makePasswordField(
        m_repeat, [this] { changePassword(); }, texts.repeatPasswordLabel(), texts.repeatPasswordHint());
    m_repeat->setObjectName(QStringLiteral("repeatPasswordField"));
    // The list follows the order of the fields on the page, so Enter steps from the old password
    // to the new one and then to its repeat.
    AccountPage::enterMovesOn({m_old, m_new, m_repeat});
    m_request.addFields({m_old, m_new, m_repeat});

    auto* body = new StyledLabel(Theme::TextStyle::bodyLarge);
    body->setObjectName(QStringLiteral("emailAccessBody"));
    body->setText(texts.emailAccessBody());
    body->setColor(Theme::darkText);
    m_request.button()->setOnPressed([this] { changePassword(); });

    column()->setContentsMargins(16, 0, 16, 0);
    column()->setSpacing(0);
    column()->addSpacing(32);
    column()->addWidget(body);
    column()->addSpacing(16);
    column()->addWidget(m_request.banner());
    column()->addSpacing(16);
    column()->addWidget(m_old);
    column()->addSpacing(24);
    column()->addWidget(m_new);
    column()->addSpacing(24);
    column()->addWidget(m_repeat);
    column()->addSpacing(32);
    column()->addWidget(m_request.button());
    column()->addSpacing(32);
    column()->addStretch();
}

void ChangePasswordScreen::changePassword()
{
    m_request.startValidating();
    const ChangePasswordRequest request{m_old->text().trimmed(), m_new->text().trimmed()};
    // Both sides are trimmed and the comparison is case-sensitive: "Abc1 " equals "Abc1", but
    // "abc1" does not. Two empty entries also count as equal and go on to readyToSend.
    if (request.newPassword != m_repeat->text().trimmed())
    {
        // A mismatch is reported here and never reaches the service.
        m_request.setState(FormValidationState::wrongPassword);
        return;
    }
    SecurityApiService* security = m_request.readyToSend();
    if (!security)
    {
        return;
    }
    m_request.send(security->verifyChangePassword(request),
                   [this](const QString& vid)
                   {
                       // If the page closed while the server was answering, the id is dropped and
                       // no code page opens.
                       if (isOpen())
                       {
                           KadenzoNavigator::push(
                               this, new EditAccountVerifyScreen(m_models, m_account, vid,
                                                                 EditProfileType::changePassword));
                       }
                   });
}

} // namespace kadenzo

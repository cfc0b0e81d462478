/*
 * Takes the new password twice and sends it with the verification id from the step before.
 * savePassword() first compares the two entries itself, then leaves the remaining checks, the
 * sending and the loading and error state to the AccountFormRequest member. When the server
 * accepts, the callback from the constructor tells the host to go on.
 */
#include "screens/account/forgot_password_reset_screen.h"

#include "models/requests/security_requests.h"
#include "screens/account/account_page.h"
#include "services/async_helpers.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/account/account_services.h"
#include "widgets/account/validation_widget.h"
#include "widgets/buttons/checkbox_text.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/inputs/account_rules.h"
#include "widgets/page/styled_label.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// Here the number only fills the bullet text. The fields are not given it, so changing it alters
// what the user reads and not what the fields accept.
constexpr int kMinimumPasswordLength = 8;
} // namespace

ForgotPasswordResetScreen::ForgotPasswordResetScreen(SecurityApiService* security, const QString& vid,
                                                     std::function<void()> onAccepted, QWidget* parent)
    : QWidget(parent), m_vid(vid), m_onAccepted(std::move(onAccepted)),
      m_request(this, security, AppLocalization::instance().savePasswordButton(),
                QStringLiteral("resetPasswordBanner"), QStringLiteral("savePasswordButton"))
{
    const AppLocalizations& texts = AppLocalization::instance();
    setObjectName(QStringLiteral("ForgotPasswordResetScreen"));

    // The first field's Enter only moves on to the repetition.
    AccountPage::makePasswordField(m_password, {}, texts.newPasswordLabel(), texts.newPasswordHint());
    m_password->setObjectName(QStringLiteral("newPasswordField"));
    AccountPage::makePasswordField(
        m_repeat, [this] { savePassword(); }, texts.repeatPasswordLabel(), texts.repeatPasswordHint());
    m_repeat->setObjectName(QStringLiteral("repeatPasswordField"));
    // Both pointers are null until makePasswordField() fills them, so the Enter order and the
    // request get the fields only now. The list order is the order in which Enter moves.
    AccountPage::enterMovesOn({m_password, m_repeat});
    m_request.addFields({m_password, m_repeat});

    auto* heading = new StyledLabel(Theme::TextStyle::bodyLarge);
    heading->setObjectName(QStringLiteral("securePasswordTitle"));
    heading->setText(texts.securePasswordTitle());
    heading->setColor(Theme::darkText);
    auto* length = new BulletWidget(texts.characterLimitTitle(kMinimumPasswordLength));
    auto* username = new BulletWidget(texts.passwordRequirementTitle());

    m_request.button()->setOnPressed([this] { savePassword(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(32);
    column->addWidget(heading);
    column->addSpacing(12);
    column->addWidget(length);
    column->addWidget(username);
    column->addSpacing(16);
    column->addWidget(m_request.banner());
    column->addSpacing(16);
    column->addWidget(m_password);
    column->addSpacing(24);
    column->addWidget(m_repeat);
    column->addSpacing(48);
    column->addWidget(m_request.button());
    column->addSpacing(48);
    column->addStretch();
}

// Enter in the repeat field and the button both end here. The comparison comes before
// readyToSend(), so two different entries show the mismatch in the banner and no request is made.
void ForgotPasswordResetScreen::savePassword()
{
    m_request.startValidating();
    const ForgotPasswordRequest request{m_vid, m_password->text().trimmed()};
    // Both sides are trimmed, so "abcd1234 " and "abcd1234" match and "abcd1234" is sent. Two
    // empty fields match as well, which leaves an empty password to the checks behind
    // readyToSend().
    if (request.password != m_repeat->text().trimmed())
    {
        m_request.setState(FormValidationState::wrongPassword);
        return;
    }
    SecurityApiService* security = m_request.readyToSend();
    if (!security)
    {
        return;
    }
    m_request.send(security->forgotPassword(request),
                   [this]
                   {
                       // The host replaces this step from inside the callback, which works because
                       // it deletes the old step later rather than at once.
                       if (m_onAccepted)
                       {
                           m_onAccepted();
                       }
                   });
}

} // namespace kadenzo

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

ChangePasswordScreen::ChangePasswordScreen(ModelRegistry& models, QWidget* parent)
    : AccountPage(QStringLiteral("ChangePasswordScreen"), AppLocalization::instance().changePasswordTitle(), false,
                  parent),
      m_models(models), m_banner(new ValidationWidget(ValidationState::error, [this] { setState(std::nullopt); })),
      m_button(new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular,
                                 AppLocalization::instance().changePasswordTitle()))
{
    const AppLocalizations& texts = AppLocalization::instance();
    m_banner->setObjectName(QStringLiteral("changePasswordBanner"));
    AccountPage::makePasswordField(m_old, {}, texts.oldPasswordLabel(), texts.oldPasswordHint());
    m_old->setObjectName(QStringLiteral("oldPasswordField"));
    AccountPage::makePasswordField(m_new, {}, texts.newPasswordLabel(), texts.newPasswordHint());
    m_new->setObjectName(QStringLiteral("newPasswordField"));
    AccountPage::makePasswordField(
        m_repeat, [this] { changePassword(); }, texts.repeatPasswordLabel(), texts.repeatPasswordHint());
    m_repeat->setObjectName(QStringLiteral("repeatPasswordField"));
    AccountPage::enterMovesOn({m_old, m_new, m_repeat});
    for (KadenzoTextField* field : {m_old, m_new, m_repeat})
    {
        m_form.add(field);
    }
    AccountPage::validateWhileTyping({m_old, m_new, m_repeat}, m_autoValidate);

    auto* body = new StyledLabel(Theme::TextStyle::bodyLarge);
    body->setObjectName(QStringLiteral("emailAccessBody"));
    body->setText(texts.emailAccessBody());
    body->setColor(Theme::darkText);
    m_button->setObjectName(QStringLiteral("changePasswordButton"));
    m_button->setOnPressed([this] { changePassword(); });

    column()->setContentsMargins(16, 0, 16, 0);
    column()->setSpacing(0);
    column()->addSpacing(32);
    column()->addWidget(body);
    column()->addSpacing(16);
    column()->addWidget(m_banner);
    column()->addSpacing(16);
    column()->addWidget(m_old);
    column()->addSpacing(24);
    column()->addWidget(m_new);
    column()->addSpacing(24);
    column()->addWidget(m_repeat);
    column()->addSpacing(32);
    column()->addWidget(m_button);
    column()->addSpacing(32);
    column()->addStretch();
}

void ChangePasswordScreen::changePassword()
{
    m_autoValidate = true;
    const ChangePasswordRequest request{m_old->text().trimmed(), m_new->text().trimmed()};
    if (request.newPassword != m_repeat->text().trimmed())
    {
        setState(FormValidationState::wrongPassword);
        return;
    }
    if (!m_form.validate() || m_loading)
    {
        return;
    }
    SecurityApiService* security = AccountPages::security();
    if (!security)
    {
        setState(FormValidationState::networkIssue);
        return;
    }
    setLoading(true);
    whenFinished(
        this, security->verifyChangePassword(request),
        [this](QString vid)
        {
            setLoading(false);
            setState(std::nullopt);
            if (isOpen())
            {
                KadenzoNavigator::push(this,
                                       new EditAccountVerifyScreen(m_models, vid, EditProfileType::changePassword));
            }
        },
        [this](std::exception_ptr error)
        {
            setLoading(false);
            setState(AccountPages::failureState(error).value_or(FormValidationState::networkIssue));
        });
}

void ChangePasswordScreen::setState(std::optional<FormValidationState> state)
{
    m_state = state;
    m_banner->setState(state);
}

void ChangePasswordScreen::setLoading(bool loading)
{
    m_loading = loading;
    m_button->setLoading(loading);
}

} // namespace kadenzo

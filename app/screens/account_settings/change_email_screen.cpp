/*
 * Takes a new e-mail address and starts the change with the server. changeEmail, reached from the
 * button or the Enter key, trims the address and asks m_request for the service; m_request also
 * supplies the banner and button and runs the call. The verification id that comes back is passed
 * to the code page. Apart from that, refreshCurrent keeps the read-only field in step with the
 * user model. Models and account services are held by reference and must outlive the page.
 */
#include "screens/account_settings/change_email_screen.h"

#include "models/provider/model_registry.h"
#include "models/requests/security_requests.h"
#include "models/state/user_model.h"
#include "screens/account_settings/edit_account_verify_screen.h"
#include "services/async_helpers.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/account/account_services.h"
#include "widgets/account/validation_widget.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/styled_label.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace kadenzo
{

ChangeEmailScreen::ChangeEmailScreen(ModelRegistry& models, const AccountServices& account, QWidget* parent)
    : AccountPage(QStringLiteral("ChangeEmailScreen"), AppLocalization::instance().changeEmailAddress(),
                  false, true, parent),
      m_models(models), m_account(account),
      m_request(this, account.security, AppLocalization::instance().changeEmailButton(),
                QStringLiteral("changeEmailBanner"), QStringLiteral("changeEmailButton"))
{
    const AppLocalizations& texts = AppLocalization::instance();
    KadenzoTextFieldOptions current;
    current.inputKind = KadenzoTextInput::email;
    current.label = texts.currentEmailLabel();
    current.hint = texts.currentEmailHint();
    current.enabled = false;
    m_current = new KadenzoTextField(current);
    m_current->setObjectName(QStringLiteral("currentEmailField"));
    KadenzoTextFieldOptions next;
    next.inputKind = KadenzoTextInput::email;
    next.label = texts.newEmailLabel();
    next.hint = texts.newEmailHint();
    m_new = new KadenzoTextField(next);
    m_new->setObjectName(QStringLiteral("newEmailField"));
    // Only the new address is registered with the request; the current one is disabled and cannot
    // be corrected here.
    m_request.addFields({m_new});
    connect(m_new->lineEdit(), &QLineEdit::returnPressed, this,
            [this]
            {
                // Enter drops the focus before it takes the same path as the button.
                m_new->lineEdit()->clearFocus();
                changeEmail();
            });

    auto* body = new StyledLabel(Theme::TextStyle::bodyLarge);
    body->setObjectName(QStringLiteral("emailAccessBody"));
    body->setText(texts.emailAccessBody());
    body->setColor(Theme::darkText);
    m_request.button()->setOnPressed([this] { changeEmail(); });

    column()->setContentsMargins(16, 0, 16, 0);
    column()->setSpacing(0);
    column()->addSpacing(32);
    column()->addWidget(body);
    column()->addSpacing(16);
    column()->addWidget(m_request.banner());
    column()->addSpacing(16);
    column()->addWidget(m_current);
    column()->addSpacing(24);
    column()->addWidget(m_new);
    column()->addSpacing(32);
    column()->addWidget(m_request.button());
    column()->addSpacing(32);
    column()->addStretch();

    // Without a user model there is nothing to follow, and the refresh below leaves the field
    // empty. Naming this page as the receiver ends the connection when the page is destroyed.
    if (auto* user = models.get<UserModel>())
    {
        connect(user, &StateModel::changed, this, &ChangeEmailScreen::refreshCurrent);
    }
    refreshCurrent();
}

void ChangeEmailScreen::refreshCurrent()
{
    auto* user = m_models.get<UserModel>();
    // A missing model, a missing user or a user without an address all give an empty field.
    m_current->setText(user && user->user() ? user->user()->email.value_or(QString()) : QString());
}

void ChangeEmailScreen::changeEmail()
{
    m_request.startValidating();
    const ChangeEmailRequest request{m_new->text().trimmed()};
    // Null means the form is not to be sent, and the method ends without a call to the server.
    SecurityApiService* security = m_request.readyToSend();
    if (!security)
    {
        return;
    }
    m_request.send(security->verifyChangeEmail(request),
                   [this](const QString& vid)
                   {
                       // The answer can arrive after the page has closed, and the code page must
                       // not open from it then.
                       if (isOpen())
                       {
                           KadenzoNavigator::push(this,
                                                  new EditAccountVerifyScreen(m_models, m_account, vid,
                                                                              EditProfileType::changeEmail));
                       }
                   });
}

} // namespace kadenzo

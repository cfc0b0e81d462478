/*
 * Gates a form's send and keeps the banner and the button in step with the request. The fields go
 * in through addFields(); startValidating() then turns on checks while typing, readyToSend() hands
 * out the service, and the future made with it goes to send(), which drives setLoading() and
 * setState().
 */
#include "widgets/account/account_form_request.h"

#include "widgets/account/validation_widget.h"
#include "widgets/buttons/kadenzo_button.h"

#include <QLineEdit>
#include <QLoggingCategory>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(lcAccountForm, "kadenzo.account.form")
} // namespace

AccountFormRequest::AccountFormRequest(QWidget* page, SecurityApiService* security, const QString& buttonText,
                                       const QString& bannerName, const QString& buttonName)
    : m_page(page), m_security(security),
      m_banner(new ValidationWidget(ValidationState::error, [this] { setState(std::nullopt); })),
      m_button(new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular, buttonText))
{
    m_banner->setObjectName(bannerName);
    m_button->setObjectName(buttonName);
}

void AccountFormRequest::addFields(const std::vector<KadenzoTextField*>& fields)
{
    for (KadenzoTextField* field : fields)
    {
        m_form.add(field);
        QObject::connect(field->lineEdit(), &QLineEdit::textEdited, field,
                         [this, field]
                         {
                             // Read at each edit, so fields connected before startValidating()
                             // follow the change without being connected again.
                             if (m_autoValidate)
                             {
                                 field->validate();
                             }
                         });
    }
}

void AccountFormRequest::setState(std::optional<FormValidationState> state)
{
    m_state = state;
    m_banner->setState(state);
}

SecurityApiService* AccountFormRequest::readyToSend()
{
    // The form is validated first, so the fields are checked even while a request runs.
    if (!m_form.validate() || m_loading)
    {
        return nullptr;
    }
    if (!m_security)
    {
        qCWarning(lcAccountForm) << "no account service to send the form with";
        // The null service is still returned below; the banner tells the user why nothing was
        // sent.
        setState(FormValidationState::networkIssue);
    }
    return m_security;
}

void AccountFormRequest::setLoading(bool loading)
{
    m_loading = loading;
    m_button->setLoading(loading);
}

} // namespace kadenzo

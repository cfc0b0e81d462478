#pragma once

#include "models/enums/form_validation_state.h"
#include "widgets/account/account_form_request.h"
#include "widgets/inputs/kadenzo_text_field.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace kadenzo
{

class KadenzoButton;
class ValidationWidget;

// Step 1 of a password reset: the address of the account, for which the
// server mails a code. A good answer hands its verification id on; a
// failure shows its text in the banner and the step stays. One request at
// a time. UI thread.
class ForgotPasswordEmailScreen : public QWidget
{
    Q_OBJECT
public:
    ForgotPasswordEmailScreen(SecurityApiService* security, const QString& email,
                              std::function<void(const QString& vid)> onVid, QWidget* parent = nullptr);

    void sendEmail();

    bool isLoading() const { return m_request.isLoading(); }
    const std::optional<FormValidationState>& state() const { return m_request.state(); }
    KadenzoTextField* emailField() const { return m_email; }
    KadenzoButton* sendButton() const { return m_request.button(); }
    ValidationWidget* banner() const { return m_request.banner(); }

private:
    std::function<void(const QString&)> m_onVid;
    AccountFormRequest m_request;
    KadenzoTextField* m_email;
};

} // namespace kadenzo

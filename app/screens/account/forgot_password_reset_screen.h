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

// Step 2 of a password reset: the new password, twice. The two must match
// once trimmed before the password rules are checked; the password goes to
// the server trimmed with the reset's verification id. A failure shows its
// text in the banner and the step stays. One request at a time. UI thread.
class ForgotPasswordResetScreen : public QWidget
{
    Q_OBJECT
public:
    ForgotPasswordResetScreen(SecurityApiService* security, const QString& vid,
                              std::function<void()> onAccepted, QWidget* parent = nullptr);

    void savePassword();

    bool isLoading() const { return m_request.isLoading(); }
    const std::optional<FormValidationState>& state() const { return m_request.state(); }
    KadenzoTextField* passwordField() const { return m_password; }
    KadenzoTextField* repeatField() const { return m_repeat; }
    KadenzoButton* saveButton() const { return m_request.button(); }
    ValidationWidget* banner() const { return m_request.banner(); }

private:
    QString m_vid;
    std::function<void()> m_onAccepted;
    AccountFormRequest m_request;
    KadenzoTextField* m_password = nullptr;
    KadenzoTextField* m_repeat = nullptr;
};

} // namespace kadenzo

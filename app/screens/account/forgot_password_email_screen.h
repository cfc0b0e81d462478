#pragma once

#include "models/enums/form_validation_state.h"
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
    ForgotPasswordEmailScreen(const QString& email, std::function<void(const QString& vid)> onVid,
                              QWidget* parent = nullptr);

    void sendEmail();

    bool isLoading() const { return m_loading; }
    const std::optional<FormValidationState>& state() const { return m_state; }
    KadenzoTextField* emailField() const { return m_email; }
    KadenzoButton* sendButton() const { return m_button; }
    ValidationWidget* banner() const { return m_banner; }

private:
    void setState(std::optional<FormValidationState> state);
    void setLoading(bool loading);

    std::function<void(const QString&)> m_onVid;
    ValidationWidget* m_banner;
    KadenzoTextField* m_email;
    KadenzoButton* m_button;
    KadenzoForm m_form;
    bool m_autoValidate = false;
    bool m_loading = false;
    std::optional<FormValidationState> m_state;
};

} // namespace kadenzo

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

// Step 2 of a password reset: the new password, twice. The two must match
// once trimmed before the password rules are checked; the password goes to
// the server trimmed with the reset's verification id. A failure shows its
// text in the banner and the step stays. One request at a time. UI thread.
class ForgotPasswordResetScreen : public QWidget
{
    Q_OBJECT
public:
    ForgotPasswordResetScreen(const QString& vid, std::function<void()> onAccepted,
                              QWidget* parent = nullptr);

    void savePassword();

    bool isLoading() const { return m_loading; }
    const std::optional<FormValidationState>& state() const { return m_state; }
    KadenzoTextField* passwordField() const { return m_password; }
    KadenzoTextField* repeatField() const { return m_repeat; }
    KadenzoButton* saveButton() const { return m_button; }
    ValidationWidget* banner() const { return m_banner; }

private:
    void setState(std::optional<FormValidationState> state);
    void setLoading(bool loading);

    QString m_vid;
    std::function<void()> m_onAccepted;
    ValidationWidget* m_banner;
    KadenzoTextField* m_password = nullptr;
    KadenzoTextField* m_repeat = nullptr;
    KadenzoButton* m_button;
    KadenzoForm m_form;
    bool m_autoValidate = false;
    bool m_loading = false;
    std::optional<FormValidationState> m_state;
};

} // namespace kadenzo

#pragma once

#include "models/enums/form_validation_state.h"
#include "screens/account/account_page.h"
#include "widgets/inputs/kadenzo_text_field.h"

#include <optional>

namespace kadenzo
{

class KadenzoButton;
class ModelRegistry;
class ValidationWidget;

// Step 1 of a password change: the old password, the new one and its
// repetition, all sent trimmed; a repetition that differs sends nothing.
// The server mails a code and the code page opens above. One request at a
// time. UI thread.
class ChangePasswordScreen : public AccountPage
{
    Q_OBJECT
public:
    explicit ChangePasswordScreen(ModelRegistry& models, QWidget* parent = nullptr);

    void changePassword();

    bool isLoading() const { return m_loading; }
    const std::optional<FormValidationState>& state() const { return m_state; }
    KadenzoTextField* oldField() const { return m_old; }
    KadenzoTextField* newField() const { return m_new; }
    KadenzoTextField* repeatField() const { return m_repeat; }
    KadenzoButton* button() const { return m_button; }
    ValidationWidget* banner() const { return m_banner; }

private:
    void setState(std::optional<FormValidationState> state);
    void setLoading(bool loading);

    ModelRegistry& m_models;
    ValidationWidget* m_banner;
    KadenzoTextField* m_old = nullptr;
    KadenzoTextField* m_new = nullptr;
    KadenzoTextField* m_repeat = nullptr;
    KadenzoButton* m_button;
    KadenzoForm m_form;
    bool m_autoValidate = false;
    bool m_loading = false;
    std::optional<FormValidationState> m_state;
};

} // namespace kadenzo

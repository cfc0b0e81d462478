#pragma once

#include "models/enums/form_validation_state.h"
#include "screens/account/account_page.h"
#include "widgets/inputs/kadenzo_text_field.h"

#include <optional>

namespace kadenzo
{

class KadenzoButton;
class ModelRegistry;
class UserModel;
class ValidationWidget;

// Step 1 of an e-mail change: the current address (read only, always the
// stored one) and the new one, sent trimmed; the server mails a code and
// the code page opens above. One request at a time. UI thread.
class ChangeEmailScreen : public AccountPage
{
    Q_OBJECT
public:
    explicit ChangeEmailScreen(ModelRegistry& models, QWidget* parent = nullptr);

    void changeEmail();

    bool isLoading() const { return m_loading; }
    const std::optional<FormValidationState>& state() const { return m_state; }
    KadenzoTextField* currentField() const { return m_current; }
    KadenzoTextField* newField() const { return m_new; }
    KadenzoButton* button() const { return m_button; }
    ValidationWidget* banner() const { return m_banner; }

private:
    void refreshCurrent();
    void setState(std::optional<FormValidationState> state);
    void setLoading(bool loading);

    ModelRegistry& m_models;
    ValidationWidget* m_banner;
    KadenzoTextField* m_current;
    KadenzoTextField* m_new;
    KadenzoButton* m_button;
    KadenzoForm m_form;
    bool m_autoValidate = false;
    bool m_loading = false;
    std::optional<FormValidationState> m_state;
};

} // namespace kadenzo

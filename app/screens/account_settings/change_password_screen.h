#pragma once

#include "models/enums/form_validation_state.h"
#include "screens/account/account_page.h"
#include "widgets/account/account_form_request.h"
#include "widgets/inputs/kadenzo_text_field.h"

#include <optional>

namespace kadenzo
{

class KadenzoButton;
class ModelRegistry;
struct AccountServices;
class ValidationWidget;

// Step 1 of a password change: the old password, the new one and its
// repetition, all sent trimmed; a repetition that differs sends nothing.
// The server mails a code and the code page opens above. One request at a
// time. UI thread.
class ChangePasswordScreen : public AccountPage
{
    Q_OBJECT
public:
    ChangePasswordScreen(ModelRegistry& models, const AccountServices& account, QWidget* parent = nullptr);

    void changePassword();

    bool isLoading() const { return m_request.isLoading(); }
    const std::optional<FormValidationState>& state() const { return m_request.state(); }
    KadenzoTextField* oldField() const { return m_old; }
    KadenzoTextField* newField() const { return m_new; }
    KadenzoTextField* repeatField() const { return m_repeat; }
    KadenzoButton* button() const { return m_request.button(); }
    ValidationWidget* banner() const { return m_request.banner(); }

private:
    ModelRegistry& m_models;
    const AccountServices& m_account;
    AccountFormRequest m_request;
    KadenzoTextField* m_old = nullptr;
    KadenzoTextField* m_new = nullptr;
    KadenzoTextField* m_repeat = nullptr;
};

} // namespace kadenzo

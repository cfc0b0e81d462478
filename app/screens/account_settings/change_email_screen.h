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
class UserModel;
class ValidationWidget;

// Step 1 of an e-mail change: the current address (read only, always the
// stored one) and the new one, sent trimmed; the server mails a code and
// the code page opens above. One request at a time. UI thread.
class ChangeEmailScreen : public AccountPage
{
    Q_OBJECT
public:
    ChangeEmailScreen(ModelRegistry& models, const AccountServices& account, QWidget* parent = nullptr);

    void changeEmail();

    bool isLoading() const { return m_request.isLoading(); }
    const std::optional<FormValidationState>& state() const { return m_request.state(); }
    KadenzoTextField* currentField() const { return m_current; }
    KadenzoTextField* newField() const { return m_new; }
    KadenzoButton* button() const { return m_request.button(); }
    ValidationWidget* banner() const { return m_request.banner(); }

private:
    void refreshCurrent();

    ModelRegistry& m_models;
    const AccountServices& m_account;
    AccountFormRequest m_request;
    KadenzoTextField* m_current;
    KadenzoTextField* m_new;
};

} // namespace kadenzo

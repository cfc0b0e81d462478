#pragma once

#include "screens/account/account_page.h"
#include "screens/account_settings/edit_profile_type.h"

namespace kadenzo
{

class KadenzoButton;
class ModelRegistry;
struct AccountServices;

// The last page of an account change, reached signed out: the check mark,
// what happened, "Log In" (not after a deletion) and "Done", which shows
// the shell's first tab. Only its buttons leave it. UI thread.
class EditAccountCompleteScreen : public AccountPage
{
    Q_OBJECT
public:
    EditAccountCompleteScreen(ModelRegistry& models, const AccountServices& account, EditProfileType type,
                              QWidget* parent = nullptr);

    // Null after a deletion.
    KadenzoButton* logInButton() const { return m_logIn; }
    KadenzoButton* doneButton() const { return m_done; }

private:
    ModelRegistry& m_models;
    const AccountServices& m_account;
    KadenzoButton* m_logIn = nullptr;
    KadenzoButton* m_done;
};

} // namespace kadenzo

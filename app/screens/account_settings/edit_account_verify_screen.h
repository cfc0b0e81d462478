#pragma once

#include "screens/account/account_page.h"
#include "screens/account_settings/edit_profile_type.h"

#include <QFuture>

#include <optional>

namespace kadenzo
{

class ModelRegistry;
struct AccountServices;
class VerifyAccountWidget;

// The code page of an account change: the code form for the change's
// verification id. A confirmed code resets the local user state (the user
// is signed out on this device), closes every page above the root and
// opens the completion page. Going back drops the id. UI thread.
class EditAccountVerifyScreen : public AccountPage
{
    Q_OBJECT
public:
    EditAccountVerifyScreen(ModelRegistry& models, const AccountServices& account, const QString& vid,
                            EditProfileType type, std::optional<QString> reason = std::nullopt,
                            std::optional<QString> explanation = std::nullopt, QWidget* parent = nullptr);

    VerifyAccountWidget* form() const { return m_form; }

private:
    QFuture<void> confirmed();

    ModelRegistry& m_models;
    const AccountServices& m_account;
    EditProfileType m_type;
    VerifyAccountWidget* m_form;
};

} // namespace kadenzo

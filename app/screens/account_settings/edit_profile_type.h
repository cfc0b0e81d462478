#pragma once

#include "models/enums/verify_account_type.h"

#include <QString>

#include <optional>

namespace kadenzo
{

// Which account change the shared code and completion pages finish.
enum class EditProfileType
{
    changePassword,
    changeEmail,
    deleteAccount,
};

// The completion page's title, text and sign-in button (none for a deletion).
QString completeTitle(EditProfileType type);
QString completeText(EditProfileType type);
std::optional<QString> completeButtonTitle(EditProfileType type);
VerifyAccountType verifyType(EditProfileType type);

} // namespace kadenzo

/*
 * Translates the kind of account change into the wording of the completion page and the type the
 * code form works with. The switches have no default, so a compiler can warn when a new enumerator
 * is not handled. Deletion breaks out to the return at the end, which also gives a result for a
 * value outside the enum.
 */
#include "screens/account_settings/edit_profile_type.h"

#include "utils/styles/localization_extension.h"

namespace kadenzo
{

QString completeTitle(EditProfileType type)
{
    const AppLocalizations& texts = AppLocalization::instance();
    switch (type)
    {
    case EditProfileType::changePassword:
        return texts.passwordChangedTitle();
    case EditProfileType::changeEmail:
        return texts.emailAddressChangedTitle();
    case EditProfileType::deleteAccount:
        break;
    }
    return texts.accountDeletedTitle();
}

QString completeText(EditProfileType type)
{
    const AppLocalizations& texts = AppLocalization::instance();
    switch (type)
    {
    case EditProfileType::changePassword:
        return texts.passwordChangedDescription();
    case EditProfileType::changeEmail:
        return texts.emailAddressChangedDescription();
    case EditProfileType::deleteAccount:
        break;
    }
    return texts.accountDeletedDescription();
}

// After a deletion there is no account left to log in to, and nullopt makes the completion page
// leave the button out.
std::optional<QString> completeButtonTitle(EditProfileType type)
{
    if (type == EditProfileType::deleteAccount)
    {
        return std::nullopt;
    }
    return AppLocalization::instance().logInButtonTitle();
}

VerifyAccountType verifyType(EditProfileType type)
{
    switch (type)
    {
    case EditProfileType::changePassword:
        return VerifyAccountType::changePassword;
    case EditProfileType::changeEmail:
        return VerifyAccountType::changeEmail;
    case EditProfileType::deleteAccount:
        break;
    }
    return VerifyAccountType::deleteAccount;
}

} // namespace kadenzo

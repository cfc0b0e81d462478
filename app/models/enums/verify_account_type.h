#pragma once

namespace kadenzo
{

// What a verification code confirms; the index selects the endpoints of
// both steps.
enum class VerifyAccountType
{
    verifyEmail,
    forgotPassword,
    deleteAccount,
    changeEmail,
    changePassword,
};

} // namespace kadenzo

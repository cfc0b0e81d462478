#pragma once

namespace kadenzo
{

// The steps of a password reset, in the order they run.
enum class ForgotPasswordStep
{
    enterEmail,
    resetPassword,
    verifyEmail,
};

} // namespace kadenzo

#pragma once

#include <QString>

#include <optional>

#include <nlohmann/json.hpp>

namespace kadenzo
{

// The bodies of the account calls. Each writes its keys in the order the
// server's documentation gives. "platform" names the platform family the
// backend knows this app by, which is always "windows".

inline constexpr const char* kAccountPlatform = "windows";

// A new account. The fields are sent trimmed.
struct RegisterRequest
{
    QString email;
    QString password;
    QString name;

    nlohmann::ordered_json toJson() const;
};

struct LoginRequest
{
    QString email;
    QString password;
    QString timeZone; // the IANA name of the system's zone

    nlohmann::ordered_json toJson() const;
};

// Step 1 of the e-mail verification and of the password reset.
struct VerifyAccountRequest
{
    QString email;

    nlohmann::ordered_json toJson() const;
};

// Step 2 of every code flow but the deletion.
struct VerifyCodeRequest
{
    QString vid;
    QString code;
    QString timeZone;

    nlohmann::ordered_json toJson() const;
};

// Step 2 of the deletion, with the reason the user picked and their text.
struct DeleteAccountRequest
{
    QString vid;
    QString code;
    QString timeZone;
    QString reason;
    // None goes out as null.
    std::optional<QString> explanation;

    nlohmann::ordered_json toJson() const;
};

struct ResendCodeRequest
{
    QString vid;

    nlohmann::ordered_json toJson() const;
};

// The new password of a reset.
struct ForgotPasswordRequest
{
    QString vid;
    QString password;

    nlohmann::ordered_json toJson() const;
};

struct ChangeEmailRequest
{
    QString newEmail;

    nlohmann::ordered_json toJson() const;
};

struct ChangePasswordRequest
{
    QString oldPassword;
    QString newPassword;

    nlohmann::ordered_json toJson() const;
};

} // namespace kadenzo

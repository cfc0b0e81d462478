/*
 * Turns the account forms into JSON objects for the server. ordered_json keeps keys in insertion
 * order, so the order of the assignments in each toJson() is the order on the wire. Qt text passes
 * through utf8() first, since the JSON library stores std::string.
 */
#include "models/requests/security_requests.h"

namespace kadenzo
{
namespace
{
std::string utf8(const QString& text)
{
    return text.toStdString();
}
} // namespace

nlohmann::ordered_json RegisterRequest::toJson() const
{
    nlohmann::ordered_json json;
    // trimmed() strips whitespace at both ends only, so inner spaces stay: "  a  b " goes out as
    // "a  b".
    json["email"] = utf8(email.trimmed());
    json["password"] = utf8(password.trimmed());
    json["name"] = utf8(name.trimmed());
    return json;
}

nlohmann::ordered_json LoginRequest::toJson() const
{
    nlohmann::ordered_json json;
    json["email"] = utf8(email);
    json["password"] = utf8(password);
    json["timeZone"] = utf8(timeZone);
    json["platform"] = kAccountPlatform;
    return json;
}

nlohmann::ordered_json VerifyAccountRequest::toJson() const
{
    nlohmann::ordered_json json;
    json["email"] = utf8(email);
    return json;
}

nlohmann::ordered_json VerifyCodeRequest::toJson() const
{
    nlohmann::ordered_json json;
    json["vid"] = utf8(vid);
    json["code"] = utf8(code);
    json["timeZone"] = utf8(timeZone);
    json["platform"] = kAccountPlatform;
    return json;
}

// Starts from the four keys of VerifyCodeRequest and appends two, so a key added there is sent
// here too. The braces fill its fields by position: all three are QString, so reordering them
// there would still compile and swap the values.
nlohmann::ordered_json DeleteAccountRequest::toJson() const
{
    // The code check of the sign-in, with the reason.
    nlohmann::ordered_json json = VerifyCodeRequest{vid, code, timeZone}.toJson();
    json["reason"] = utf8(reason);
    // Both branches need the same type, and a default-built ordered_json is null. Text that is
    // present but empty goes out as "", not as null.
    json["explanation"] = explanation ? nlohmann::ordered_json(utf8(*explanation)) : nlohmann::ordered_json();
    return json;
}

nlohmann::ordered_json ResendCodeRequest::toJson() const
{
    nlohmann::ordered_json json;
    json["vid"] = utf8(vid);
    return json;
}

nlohmann::ordered_json ForgotPasswordRequest::toJson() const
{
    nlohmann::ordered_json json;
    json["vid"] = utf8(vid);
    json["password"] = utf8(password);
    return json;
}

nlohmann::ordered_json ChangeEmailRequest::toJson() const
{
    nlohmann::ordered_json json;
    json["newEmail"] = utf8(newEmail);
    return json;
}

nlohmann::ordered_json ChangePasswordRequest::toJson() const
{
    nlohmann::ordered_json json;
    json["oldPassword"] = utf8(oldPassword);
    json["newPassword"] = utf8(newPassword);
    return json;
}

} // namespace kadenzo

#pragma once

#include "models/database/user.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace kadenzo
{

// The user as the server sends it.
struct UserResponse
{
    QString username;
    QString name;
    QString email;
    bool verified = false;
    bool hasPrivateProfile = false;
    QDateTime timeCreated;
    std::optional<QDateTime> dateOfBirth;
    std::optional<QString> profileThumbnailUrl;
    std::optional<QString> profilePictureUrl;
    std::optional<std::int64_t> selectedDrumKitId; // the server's kit id
    std::optional<QString> regionCode;
    std::optional<QString> countryCode;
    std::optional<QString> city;
    std::optional<bool> hasUnreadMessages;
    std::optional<bool> newFollowerNotification;
    std::optional<bool> followRequestNotification;
    std::optional<bool> acceptedFollowRequestNotification;

    // Required keys must be present with their type, the others may be
    // missing or null; throws std::invalid_argument otherwise.
    static UserResponse fromJson(const nlohmann::json& json);
};

// Turns server answers into stored records.
class KadenzoTransformer
{
public:
    // The row of the answer; its kit id is still the server's.
    static User transformUser(const UserResponse& response);
};

} // namespace kadenzo

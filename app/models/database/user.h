#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace kadenzo
{

// The signed-in user: the one `users` row. Every field is optional.
struct User
{
    std::optional<std::int64_t> id;
    std::optional<QString> username;
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<std::int64_t> verified;
    std::optional<QDateTime> timeCreated;
    std::optional<QDateTime> dateOfBirth;
    std::optional<QString> profileThumbnailUrl;
    std::optional<QString> profilePictureUrl;
    std::optional<std::int64_t> selectedDrumKitId;
    std::optional<std::int64_t> hasPrivateProfile;
    std::optional<QString> countryCode;
    std::optional<QString> regionCode;
    std::optional<QString> city;
    std::optional<std::int64_t> newFollowerNotification;
    std::optional<std::int64_t> followRequestNotification;
    std::optional<std::int64_t> acceptedFollowRequestNotification;

    // The row map: snake_case keys in column order, date-times as ISO-8601
    // texts, absent values as null.
    nlohmann::ordered_json toJson() const;
    // Every key may be absent or null; a present value of the wrong type
    // throws std::invalid_argument.
    static User fromJson(const nlohmann::ordered_json& json);
};

} // namespace kadenzo

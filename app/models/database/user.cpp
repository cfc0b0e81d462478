#include "models/database/user.h"

#include "models/classes/iso_date_time.h"

#include <stdexcept>

namespace kadenzo
{

namespace
{

using Json = nlohmann::ordered_json;

const Json* present(const Json& json, const char* key)
{
    const auto it = json.find(key);
    return it == json.end() || it->is_null() ? nullptr : &*it;
}

std::optional<std::int64_t> storedInteger(const Json& json, const char* key)
{
    const Json* value = present(json, key);
    if (value == nullptr)
    {
        return std::nullopt;
    }
    if (!value->is_number_integer())
    {
        throw std::invalid_argument(std::string("user: not an integer: ") + key);
    }
    return value->get<std::int64_t>();
}

std::optional<QString> storedText(const Json& json, const char* key)
{
    const Json* value = present(json, key);
    if (value == nullptr)
    {
        return std::nullopt;
    }
    if (!value->is_string())
    {
        throw std::invalid_argument(std::string("user: not a text: ") + key);
    }
    return QString::fromStdString(value->get<std::string>());
}

std::optional<QDateTime> storedDateTime(const Json& json, const char* key)
{
    const auto value = storedText(json, key);
    if (!value)
    {
        return std::nullopt;
    }
    const auto parsed = parseIsoDateTime(*value);
    if (!parsed)
    {
        throw std::invalid_argument(std::string("user: not a date-time: ") + key);
    }
    return parsed;
}

Json toJson(const std::optional<std::int64_t>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

Json toJson(const std::optional<QString>& value)
{
    return value ? Json(value->toStdString()) : Json(nullptr);
}

Json toJson(const std::optional<QDateTime>& value)
{
    return value ? Json(formatIsoDateTime(*value).toStdString()) : Json(nullptr);
}

} // namespace

nlohmann::ordered_json User::toJson() const
{
    Json json;
    json["id"] = kadenzo::toJson(id);
    json["username"] = kadenzo::toJson(username);
    json["name"] = kadenzo::toJson(name);
    json["email"] = kadenzo::toJson(email);
    json["verified"] = kadenzo::toJson(verified);
    json["time_created"] = kadenzo::toJson(timeCreated);
    json["date_of_birth"] = kadenzo::toJson(dateOfBirth);
    json["profile_thumbnail_url"] = kadenzo::toJson(profileThumbnailUrl);
    json["profile_picture_url"] = kadenzo::toJson(profilePictureUrl);
    json["selected_drum_kit_id"] = kadenzo::toJson(selectedDrumKitId);
    json["has_private_profile"] = kadenzo::toJson(hasPrivateProfile);
    json["country_code"] = kadenzo::toJson(countryCode);
    json["region_code"] = kadenzo::toJson(regionCode);
    json["city"] = kadenzo::toJson(city);
    json["new_follower_notification"] = kadenzo::toJson(newFollowerNotification);
    json["follow_request_notification"] = kadenzo::toJson(followRequestNotification);
    json["accepted_follow_request_notification"] = kadenzo::toJson(acceptedFollowRequestNotification);
    return json;
}

User User::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
    {
        throw std::invalid_argument("user: not an object");
    }
    User user;
    user.id = storedInteger(json, "id");
    user.username = storedText(json, "username");
    user.name = storedText(json, "name");
    user.email = storedText(json, "email");
    user.verified = storedInteger(json, "verified");
    user.timeCreated = storedDateTime(json, "time_created");
    user.dateOfBirth = storedDateTime(json, "date_of_birth");
    user.profileThumbnailUrl = storedText(json, "profile_thumbnail_url");
    user.profilePictureUrl = storedText(json, "profile_picture_url");
    user.selectedDrumKitId = storedInteger(json, "selected_drum_kit_id");
    user.hasPrivateProfile = storedInteger(json, "has_private_profile");
    user.countryCode = storedText(json, "country_code");
    user.regionCode = storedText(json, "region_code");
    user.city = storedText(json, "city");
    user.newFollowerNotification = storedInteger(json, "new_follower_notification");
    user.followRequestNotification = storedInteger(json, "follow_request_notification");
    user.acceptedFollowRequestNotification = storedInteger(json, "accepted_follow_request_notification");
    return user;
}

} // namespace kadenzo

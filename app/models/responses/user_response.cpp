#include "models/responses/user_response.h"

#include "models/classes/iso_date_time.h"

#include <stdexcept>

namespace kadenzo
{

namespace
{

using Json = nlohmann::json;

const Json* find(const Json& json, const char* key, bool required)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
    {
        if (required)
        {
            throw std::invalid_argument(std::string("user answer: missing ") + key);
        }
        return nullptr;
    }
    return &*it;
}

std::optional<QString> text(const Json& json, const char* key, bool required = false)
{
    const Json* value = find(json, key, required);
    if (value == nullptr)
    {
        return std::nullopt;
    }
    if (!value->is_string())
    {
        throw std::invalid_argument(std::string("user answer: not a text: ") + key);
    }
    return QString::fromStdString(value->get<std::string>());
}

std::optional<bool> boolean(const Json& json, const char* key, bool required = false)
{
    const Json* value = find(json, key, required);
    if (value == nullptr)
    {
        return std::nullopt;
    }
    if (!value->is_boolean())
    {
        throw std::invalid_argument(std::string("user answer: not a boolean: ") + key);
    }
    return value->get<bool>();
}

std::optional<QDateTime> dateTime(const Json& json, const char* key, bool required = false)
{
    const auto value = text(json, key, required);
    if (!value)
    {
        return std::nullopt;
    }
    const auto parsed = parseIsoDateTime(*value);
    if (!parsed)
    {
        throw std::invalid_argument(std::string("user answer: not a date-time: ") + key);
    }
    return parsed;
}

std::optional<std::int64_t> integer(const Json& json, const char* key)
{
    const Json* value = find(json, key, false);
    if (value == nullptr)
    {
        return std::nullopt;
    }
    if (!value->is_number_integer())
    {
        throw std::invalid_argument(std::string("user answer: not an integer: ") + key);
    }
    return value->get<std::int64_t>();
}

std::int64_t flag(const std::optional<bool>& value)
{
    return value.value_or(false) ? 1 : 0;
}

} // namespace

UserResponse UserResponse::fromJson(const nlohmann::json& json)
{
    if (!json.is_object())
    {
        throw std::invalid_argument("user answer: not an object");
    }
    UserResponse response;
    response.username = *text(json, "username", true);
    response.name = *text(json, "name", true);
    response.email = *text(json, "email", true);
    response.verified = *boolean(json, "verified", true);
    response.hasPrivateProfile = *boolean(json, "hasPrivateProfile", true);
    response.timeCreated = *dateTime(json, "timeCreated", true);
    response.dateOfBirth = dateTime(json, "dateOfBirth");
    response.profileThumbnailUrl = text(json, "profileThumbnailUrl");
    response.profilePictureUrl = text(json, "profilePictureUrl");
    response.selectedDrumKitId = integer(json, "selectedDrumKitId");
    response.regionCode = text(json, "regionCode");
    response.countryCode = text(json, "countryCode");
    response.city = text(json, "city");
    response.hasUnreadMessages = boolean(json, "hasUnreadMessages");
    response.newFollowerNotification = boolean(json, "newFollowerNotification");
    response.followRequestNotification = boolean(json, "followRequestNotification");
    response.acceptedFollowRequestNotification = boolean(json, "acceptedFollowRequestNotification");
    return response;
}

User KadenzoTransformer::transformUser(const UserResponse& response)
{
    User user;
    user.username = response.username;
    user.name = response.name;
    user.email = response.email;
    user.verified = response.verified ? 1 : 0;
    user.hasPrivateProfile = response.hasPrivateProfile ? 1 : 0;
    user.timeCreated = response.timeCreated;
    user.dateOfBirth = response.dateOfBirth;
    user.profileThumbnailUrl = response.profileThumbnailUrl;
    user.profilePictureUrl = response.profilePictureUrl;
    user.selectedDrumKitId = response.selectedDrumKitId;
    user.countryCode = response.countryCode;
    user.regionCode = response.regionCode;
    user.city = response.city;
    user.newFollowerNotification = flag(response.newFollowerNotification);
    user.followRequestNotification = flag(response.followRequestNotification);
    user.acceptedFollowRequestNotification = flag(response.acceptedFollowRequestNotification);
    return user;
}

} // namespace kadenzo

/*
 * Brings the server's user answer into a stored record in two steps. UserResponse::fromJson checks
 * the JSON and reads it into typed fields, keeping absent values as empty optionals.
 * KadenzoTransformer::transformUser then copies those fields into a User and turns the booleans
 * into integers; it does no checks, so it relies on the first step for valid input.
 */
#include "models/responses/user_response.h"

#include "models/classes/json_field_reader.h"

#include <stdexcept>

namespace kadenzo
{

namespace
{

using Json = nlohmann::json;

// Folds three states into two: true gives 1, while false and a missing value both give 0.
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
    const JsonFieldReader<Json> fields(json, "user answer");
    UserResponse response;
    // The second argument marks the key as required. Dereferencing at once relies on the reader
    // throwing for a missing or mistyped key instead of returning an empty optional.
    response.username = *fields.text("username", true);
    response.name = *fields.text("name", true);
    response.email = *fields.text("email", true);
    response.verified = *fields.boolean("verified", true);
    response.hasPrivateProfile = *fields.boolean("hasPrivateProfile", true);
    response.timeCreated = *fields.dateTime("timeCreated", true);
    // From here on the keys are not required, and the optionals are stored as they come.
    // Dereferencing one here would be undefined behaviour when the key is absent.
    response.dateOfBirth = fields.dateTime("dateOfBirth");
    response.profileThumbnailUrl = fields.text("profileThumbnailUrl");
    response.profilePictureUrl = fields.text("profilePictureUrl");
    response.selectedDrumKitId = fields.integer("selectedDrumKitId");
    response.regionCode = fields.text("regionCode");
    response.countryCode = fields.text("countryCode");
    response.city = fields.text("city");
    response.hasUnreadMessages = fields.boolean("hasUnreadMessages");
    response.newFollowerNotification = fields.boolean("newFollowerNotification");
    response.followRequestNotification = fields.boolean("followRequestNotification");
    response.acceptedFollowRequestNotification = fields.boolean("acceptedFollowRequestNotification");
    return response;
}

// Every field of the response is carried over except hasUnreadMessages, which a caller must take
// from the response itself.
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
    // After this step a notification setting the server left out can't be told from one that is
    // switched off.
    user.newFollowerNotification = flag(response.newFollowerNotification);
    user.followRequestNotification = flag(response.followRequestNotification);
    user.acceptedFollowRequestNotification = flag(response.acceptedFollowRequestNotification);
    return user;
}

} // namespace kadenzo

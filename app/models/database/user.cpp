/*
 * Converts the user row to and from JSON, with the same keys in both directions. Writing sends
 * each field through an overload chosen by its optional type, which turns an absent value into
 * null. Reading hands the object to a field reader and copies the results field by field, so a key
 * added or renamed on one side must be changed on the other too.
 */
#include "models/database/user.h"

#include "models/classes/iso_date_time.h"
#include "models/classes/json_field_reader.h"

#include <stdexcept>

namespace kadenzo
{

namespace
{

using Json = nlohmann::ordered_json;

// The three overloads differ only in the value type. Both branches are wrapped in Json because the
// conditional operator needs one common type.
Json toJson(const std::optional<std::int64_t>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

Json toJson(const std::optional<QString>& value)
{
    return value ? Json(value->toStdString()) : Json(nullptr);
}

// QDateTime has no JSON form of its own, so it is stored as the text formatIsoDateTime gives.
Json toJson(const std::optional<QDateTime>& value)
{
    return value ? Json(formatIsoDateTime(*value).toStdString()) : Json(nullptr);
}

} // namespace

nlohmann::ordered_json User::toJson() const
{
    // Keys are kept in insertion order, so moving a line here moves the key in the output.
    Json json;
    // The namespace qualifier is needed: inside this member function a plain toJson finds
    // User::toJson, which hides the helper overloads above.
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
    // Checked up front because each key is optional: an array or a bare text has no keys and must
    // not pass for a user with nothing set.
    if (!json.is_object())
    {
        throw std::invalid_argument("user: not an object");
    }
    const JsonFieldReader<Json> fields(json, "user");
    User user;
    user.id = fields.integer("id");
    user.username = fields.text("username");
    user.name = fields.text("name");
    user.email = fields.text("email");
    user.verified = fields.integer("verified");
    user.timeCreated = fields.dateTime("time_created");
    user.dateOfBirth = fields.dateTime("date_of_birth");
    user.profileThumbnailUrl = fields.text("profile_thumbnail_url");
    user.profilePictureUrl = fields.text("profile_picture_url");
    user.selectedDrumKitId = fields.integer("selected_drum_kit_id");
    user.hasPrivateProfile = fields.integer("has_private_profile");
    user.countryCode = fields.text("country_code");
    user.regionCode = fields.text("region_code");
    user.city = fields.text("city");
    user.newFollowerNotification = fields.integer("new_follower_notification");
    user.followRequestNotification = fields.integer("follow_request_notification");
    user.acceptedFollowRequestNotification = fields.integer("accepted_follow_request_notification");
    return user;
}

} // namespace kadenzo

/*
 * Fills a ProfileUser from a server response and carries one through JSON text and back. toJson
 * and fromJson must agree on the key names: a key renamed in only one of them reads back as none,
 * without an error. Two keys differ from their fields, "followers" and "following" for
 * followersCount and followingCount. A user that went through the text has neither activity nor
 * achievements.
 */
#include "models/classes/profile_user.h"

#include "models/classes/iso_date_time.h"
#include "models/requests/json_or_null.h"
#include "services/api/reading_failure.h"

#include <nlohmann/json.hpp>

namespace kadenzo
{

ProfileUser ProfileUser::from(const ProfileResponse& response)
{
    // Activity and achievements stay none here too, so assigning the result over an existing user
    // drops the ones it held.
    ProfileUser user;
    user.id = response.userId;
    user.username = response.username;
    user.name = response.name;
    user.location = response.location;
    user.profileThumbnailUrl = response.profileThumbnailUrl;
    user.profilePictureUrl = response.profilePictureUrl;
    user.followsMe = response.followsMe;
    user.followedByMe = response.followedByMe;
    user.followRequested = response.followRequested;
    user.blockedByMe = response.blockedByMe;
    user.mutedByMe = response.mutedByMe;
    user.requestedToFollow = response.requestedToFollow;
    user.hasPrivateProfile = response.hasPrivateProfile;
    user.me = response.me;
    user.followersCount = response.followers;
    user.followingCount = response.following;
    return user;
}

QString ProfileUser::toJson() const
{
    // ordered_json keeps the keys in the order they are added; plain nlohmann::json would sort
    // them by name.
    nlohmann::ordered_json json;
    json["id"] = orNull(id);
    json["username"] = orNull(username);
    json["name"] = orNull(name);
    json["location"] = orNull(location);
    json["timeCreated"] =
        timeCreated ? nlohmann::ordered_json(formatIsoDateTime(*timeCreated).toStdString()) : nullptr;
    json["profileThumbnailUrl"] = orNull(profileThumbnailUrl);
    json["profilePictureUrl"] = orNull(profilePictureUrl);
    json["followsMe"] = orNull(followsMe);
    json["followedByMe"] = orNull(followedByMe);
    json["followRequested"] = orNull(followRequested);
    json["blockedByMe"] = orNull(blockedByMe);
    json["mutedByMe"] = orNull(mutedByMe);
    json["requestedToFollow"] = orNull(requestedToFollow);
    json["hasPrivateProfile"] = orNull(hasPrivateProfile);
    json["me"] = orNull(me);
    json["followers"] = orNull(followersCount);
    json["following"] = orNull(followingCount);
    return QString::fromStdString(json.dump());
}

ProfileUser ProfileUser::fromJson(const QString& text)
{
    // The false argument turns parse exceptions off: broken or empty text comes back as a
    // discarded value, which is then reported as a ReadingFailure like the other reading errors.
    const nlohmann::json json = nlohmann::json::parse(text.toStdString(), nullptr, false);
    if (json.is_discarded())
    {
        throw ReadingFailure(QString());
    }
    const JsonReader reader(json);
    // Valid JSON can still be an array or a number, so this check comes before the first key is
    // read.
    reader.requireObject();
    ProfileUser user;
    user.id = reader.optionalText("id");
    user.username = reader.optionalText("username");
    user.name = reader.optionalText("name");
    user.location = reader.optionalText("location");
    // A missing or null date leaves timeCreated none, but text that does not parse has to fail, or
    // a damaged date would pass for a missing one.
    if (const std::optional<QString> created = reader.optionalText("timeCreated"))
    {
        user.timeCreated = parseIsoDateTime(*created);
        if (!user.timeCreated)
        {
            reader.at("timeCreated").fail();
        }
    }
    user.profileThumbnailUrl = reader.optionalText("profileThumbnailUrl");
    user.profilePictureUrl = reader.optionalText("profilePictureUrl");
    user.followsMe = reader.optionalBool("followsMe");
    user.followedByMe = reader.optionalBool("followedByMe");
    user.followRequested = reader.optionalBool("followRequested");
    user.blockedByMe = reader.optionalBool("blockedByMe");
    user.mutedByMe = reader.optionalBool("mutedByMe");
    user.requestedToFollow = reader.optionalBool("requestedToFollow");
    user.hasPrivateProfile = reader.optionalBool("hasPrivateProfile");
    user.me = reader.optionalBool("me");
    user.followersCount = reader.optionalInt("followers");
    user.followingCount = reader.optionalInt("following");
    return user;
}

} // namespace kadenzo

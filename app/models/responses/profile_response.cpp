/*
 * Copies one user object from a JsonReader into a ProfileResponse, field by field and with no
 * state of its own. The three identity texts go through the require readers; the flags, counts,
 * pictures and location go through optional ones.
 */
#include "models/responses/profile_response.h"

#include "services/api/reading_failure.h"

namespace kadenzo
{

ProfileResponse ProfileResponse::read(const JsonReader& reader)
{
    ProfileResponse profile;
    profile.userId = reader.requireText("userId");
    profile.username = reader.requireText("username");
    profile.name = reader.requireText("name");
    profile.followsMe = reader.optionalBool("followsMe").value_or(false);
    profile.followedByMe = reader.optionalBool("followedByMe").value_or(false);
    profile.followRequested = reader.optionalBool("followRequested").value_or(false);
    profile.requestedToFollow = reader.optionalBool("requestedToFollow").value_or(false);
    profile.hasPrivateProfile = reader.optionalBool("hasPrivateProfile").value_or(false);
    profile.blockedByMe = reader.optionalBool("blockedByMe").value_or(false);
    profile.mutedByMe = reader.optionalBool("mutedByMe").value_or(false);
    // The picture addresses and the location stay optional instead of getting a default, so a
    // caller can tell an absent value from an empty text.
    profile.profilePictureUrl = reader.optionalText("profilePictureUrl");
    profile.profileThumbnailUrl = reader.optionalText("profileThumbnailUrl");
    profile.followers = reader.optionalInt("followers").value_or(0);
    profile.following = reader.optionalInt("following").value_or(0);
    profile.me = reader.optionalBool("me").value_or(false);
    profile.location = reader.optionalText("location");
    return profile;
}

} // namespace kadenzo

#pragma once

#include "models/responses/profile_activity_response.h"
#include "models/responses/profile_course_achievements.h"
#include "models/responses/profile_response.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace kadenzo
{

// A user as the social screens show it. The own profile is kept between
// runs as the JSON of toJson, which leaves out the activity summary and the
// achievements. UI thread, like the models that hold it.
struct ProfileUser
{
    std::optional<QString> id;
    std::optional<QString> username;
    std::optional<QString> name;
    std::optional<QString> location;
    std::optional<QDateTime> timeCreated;
    std::optional<QString> profileThumbnailUrl;
    std::optional<QString> profilePictureUrl;
    std::optional<bool> followsMe;
    std::optional<bool> followedByMe;
    std::optional<bool> followRequested;
    std::optional<bool> blockedByMe;
    std::optional<bool> mutedByMe;
    std::optional<bool> requestedToFollow;
    std::optional<bool> hasPrivateProfile;
    std::optional<bool> me;
    std::optional<std::int64_t> followersCount;
    std::optional<std::int64_t> followingCount;

    std::optional<ProfileActivityResponse> activity;
    std::optional<QList<ProfileCourseAchievements>> achievements;

    // A new user from the server's profile; timeCreated stays none.
    static ProfileUser from(const ProfileResponse& response);

    // The stored form: every key in a fixed order, a missing value as null.
    QString toJson() const;
    // Reads the stored form back; every key may be missing or null. Throws
    // ReadingFailure for a value of another type or a "timeCreated" that is
    // no ISO-8601 date-time.
    static ProfileUser fromJson(const QString& text);
};

} // namespace kadenzo

#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace kadenzo
{

class JsonReader;

// A user as the server sends it (profiles, leaderboards, notifications).
// Missing flags read as false, missing counts as 0.
struct ProfileResponse
{
    QString userId;
    QString username;
    QString name;
    bool followsMe = false;
    bool followedByMe = false;
    bool followRequested = false;
    bool requestedToFollow = false;
    bool hasPrivateProfile = false;
    bool blockedByMe = false;
    bool mutedByMe = false;
    std::optional<QString> profilePictureUrl;
    std::optional<QString> profileThumbnailUrl;
    std::int64_t followers = 0;
    std::int64_t following = 0;
    bool me = false;
    std::optional<QString> location;

    static ProfileResponse read(const JsonReader& reader);
};

} // namespace kadenzo

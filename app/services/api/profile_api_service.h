#pragma once

#include "models/classes/profile_user.h"
#include "models/responses/profile_activity_response.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <exception>

namespace kadenzo
{

class ApiClient;
struct ApiResponse;

// The social graph's REST calls on the authenticated client. Profiles come
// back as new ProfileUser records. User ids and
// the search text go out as one percent-encoded path segment. Failures come
// as ErrorResponse, except where a call says it passes the HTTP failure on;
// a malformed answer as ReadingFailure. Pages hold 20 entries, numbered
// from 0. An answer of a list is bounded where it comes in: a body over
// kMaxListBytes ends the call without a response, and more entries than a
// page (or than kMaxSuggestions) make the answer malformed. UI thread only.
class ProfileApiService
{
public:
    explicit ProfileApiService(ApiClient& client);

    static constexpr qsizetype kPageSize = 20;
    static constexpr qsizetype kMaxSuggestions = 100;
    // Far more than a page of entries with long names and addresses.
    static constexpr qint64 kMaxListBytes = 64 * 1024;

    QFuture<ProfileUser> getProfile();
    QFuture<ProfileUser> getOtherProfile(const QString& userId);
    // Fails with the HTTP failure unmapped.
    QFuture<ProfileActivityResponse> getProfileActivity(const QString& userId);
    QFuture<QList<ProfileUser>> getFriendSuggestions();
    QFuture<QList<ProfileUser>> searchProfiles(const QString& query, int page);

    QFuture<QList<ProfileUser>> getOwnFollowers(int page);
    QFuture<QList<ProfileUser>> getOwnFollowing(int page);
    QFuture<QList<ProfileUser>> getOtherFollowers(const QString& userId, int page);
    QFuture<QList<ProfileUser>> getOtherFollowing(const QString& userId, int page);
    QFuture<QList<ProfileUser>> getFollowRequests(int page);
    QFuture<QList<ProfileUser>> getSentFollowRequests(int page);
    QFuture<QList<ProfileUser>> getBlockedUsers(int page);
    QFuture<QList<ProfileUser>> getMutedUsers(int page);

    QFuture<void> follow(const QString& userId);
    QFuture<void> unfollow(const QString& userId);
    QFuture<void> block(const QString& userId);
    QFuture<void> unblock(const QString& userId);
    QFuture<void> mute(const QString& userId);
    QFuture<void> unmute(const QString& userId);
    QFuture<void> acceptFollowRequest(const QString& userId);
    QFuture<void> declineFollowRequest(const QString& userId);

    // Both fail with the HTTP failure unmapped.
    QFuture<QList<NotificationResponse>> getUserNotifications(int page);
    QFuture<void> postReadNotifications();

    static std::exception_ptr handleError(std::exception_ptr error);
    // A text as one path segment ("a b/c" -> "a%20b%2Fc").
    static QString segment(const QString& text);

private:
    QFuture<QList<ProfileUser>> profiles(const QString& path, qsizetype maxCount = kPageSize);
    // A GET of a list answer, cut off past kMaxListBytes and not decoded
    // past `maxCount` entries.
    QFuture<ApiResponse> getList(const QString& path, qsizetype maxCount);
    QFuture<void> action(const QString& path);

    ApiClient& m_client;
};

} // namespace kadenzo

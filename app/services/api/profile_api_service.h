#pragma once

#include "models/responses/profile_activity_response.h"
#include "models/responses/profile_response.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <exception>

namespace kadenzo
{

class ApiClient;
struct ApiResponse;

// The social graph's REST calls on the authenticated client. User ids and
// the search text go out as one percent-encoded path segment. Failures come
// as ErrorResponse, except where a call says it passes the HTTP failure on;
// a malformed answer as ReadingFailure. Pages hold 20 profiles, numbered
// from 0. UI thread only.
class ProfileApiService
{
public:
    explicit ProfileApiService(ApiClient& client);

    QFuture<ProfileResponse> getProfile();
    QFuture<ProfileResponse> getOtherProfile(const QString& userId);
    // Fails with the HTTP failure unmapped.
    QFuture<ProfileActivityResponse> getProfileActivity(const QString& userId);
    QFuture<QList<ProfileResponse>> getFriendSuggestions();
    QFuture<QList<ProfileResponse>> searchProfiles(const QString& query, int page);

    QFuture<QList<ProfileResponse>> getOwnFollowers(int page);
    QFuture<QList<ProfileResponse>> getOwnFollowing(int page);
    QFuture<QList<ProfileResponse>> getOtherFollowers(const QString& userId, int page);
    QFuture<QList<ProfileResponse>> getOtherFollowing(const QString& userId, int page);
    QFuture<QList<ProfileResponse>> getFollowRequests(int page);
    QFuture<QList<ProfileResponse>> getSentFollowRequests(int page);
    QFuture<QList<ProfileResponse>> getBlockedUsers(int page);
    QFuture<QList<ProfileResponse>> getMutedUsers(int page);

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
    QFuture<QList<ProfileResponse>> profiles(const QString& path);
    QFuture<void> action(const QString& path);

    ApiClient& m_client;
};

} // namespace kadenzo

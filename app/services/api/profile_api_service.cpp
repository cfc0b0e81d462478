/*
 * Maps social-graph operations to REST paths on the authenticated client and turns the answers
 * into typed records. List reads build a path and go through profiles() or straight to getList(),
 * which sets the size limits on the request before it is sent. Follow, block, mute and
 * follow-request changes share action(), which posts without a body and drops the answer's
 * content. The service holds nothing but a reference to the client, so calls need no particular
 * order, but the client must outlive it.
 */
#include "services/api/profile_api_service.h"

#include "services/api/api_answer.h"
#include "services/api/api_client.h"

#include <QUrl>

namespace kadenzo
{
namespace
{
// Reads in two steps, the wire record first and then the model built from it. It is a plain
// function so that its address can serve both as the reader of a whole answer and as the element
// reader of a list.
ProfileUser readProfile(const JsonReader& reader)
{
    return ProfileUser::from(ProfileResponse::read(reader));
}

} // namespace

ProfileApiService::ProfileApiService(ApiClient& client) : m_client(client) {}

std::exception_ptr ProfileApiService::handleError(std::exception_ptr error)
{
    return ApiError::map(error);
}

// The encoder turns the text into UTF-8 and escapes everything but ASCII letters, digits and
// "-._~", so the result is pure ASCII and the Latin-1 conversion loses nothing: "é" becomes
// "%C3%A9". Ids and search text must pass through here, or a "/" or "?" in them would change the
// path's structure.
QString ProfileApiService::segment(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The limits travel inside the request, so they are known before the answer arrives. The fields
// not set here keep the defaults of ApiRequest.
QFuture<ApiResponse> ProfileApiService::getList(const QString& path, qsizetype maxCount)
{
    ApiRequest request;
    request.path = path;
    request.maxBodyBytes = kMaxListBytes;
    request.maxEntries = maxCount;
    return m_client.authenticated().request(std::move(request));
}

QFuture<QList<ProfileUser>> ProfileApiService::profiles(const QString& path, qsizetype maxCount)
{
    // The count is checked again on the parsed array, so a 21st entry on a page fails the whole
    // list instead of being dropped. maxCount is captured by value because the reader may run
    // after this method has returned. It must not be negative, since the cast to size_t would make
    // it huge.
    return readAnswer<QList<ProfileUser>>(getList(path, maxCount), [maxCount](const JsonReader& reader)
                                          { return reader.list(&readProfile, std::size_t(maxCount)); });
}

QFuture<void> ProfileApiService::action(const QString& path)
{
    return ignoreAnswer(m_client.authenticated().post(path));
}

QFuture<ProfileUser> ProfileApiService::getProfile()
{
    // A single profile uses the plain get(), so the list limits are not set on this request.
    return readAnswer<ProfileUser>(m_client.authenticated().get(QStringLiteral("/users/self/profile")),
                                   &readProfile);
}

QFuture<ProfileUser> ProfileApiService::getOtherProfile(const QString& userId)
{
    return readAnswer<ProfileUser>(m_client.authenticated().get(QStringLiteral("/users/") + segment(userId) +
                                                                QStringLiteral("/profile")),
                                   &readProfile);
}

QFuture<ProfileActivityResponse> ProfileApiService::getProfileActivity(const QString& userId)
{
    return readAnswer<ProfileActivityResponse>(m_client.authenticated().get(QStringLiteral("/users/") +
                                                                            segment(userId) +
                                                                            QStringLiteral("/activity")),
                                               &ProfileActivityResponse::read, FailureMapping::unmapped);
}

QFuture<QList<ProfileUser>> ProfileApiService::getFriendSuggestions()
{
    // The path carries no page number, so the whole answer comes at once and needs the wider bound
    // of 100 entries instead of the default 20.
    return profiles(QStringLiteral("/users/self/suggestions"), kMaxSuggestions);
}

QFuture<QList<ProfileUser>> ProfileApiService::searchProfiles(const QString& query, int page)
{
    // The page is the segment after the query: "a/b" on page 0 gives "/users/self/search/a%2Fb/0".
    // An unescaped slash would push the page number one segment further.
    return profiles(QStringLiteral("/users/self/search/") + segment(query) + QLatin1Char('/') +
                    QString::number(page));
}

QFuture<QList<ProfileUser>> ProfileApiService::getOwnFollowers(int page)
{
    return profiles(QStringLiteral("/users/self/followers/") + QString::number(page));
}

QFuture<QList<ProfileUser>> ProfileApiService::getOwnFollowing(int page)
{
    return profiles(QStringLiteral("/users/self/following/") + QString::number(page));
}

QFuture<QList<ProfileUser>> ProfileApiService::getOtherFollowers(const QString& userId, int page)
{
    return profiles(QStringLiteral("/users/") + segment(userId) + QStringLiteral("/followers/") +
                    QString::number(page));
}

QFuture<QList<ProfileUser>> ProfileApiService::getOtherFollowing(const QString& userId, int page)
{
    return profiles(QStringLiteral("/users/") + segment(userId) + QStringLiteral("/following/") +
                    QString::number(page));
}

QFuture<QList<ProfileUser>> ProfileApiService::getFollowRequests(int page)
{
    return profiles(QStringLiteral("/users/self/follow_requests/") + QString::number(page));
}

QFuture<QList<ProfileUser>> ProfileApiService::getSentFollowRequests(int page)
{
    return profiles(QStringLiteral("/users/self/sent_follow_requests/") + QString::number(page));
}

QFuture<QList<ProfileUser>> ProfileApiService::getBlockedUsers(int page)
{
    // block() posts to this same prefix with a user id in the last segment; here the GET method
    // makes that segment a page number. The mute paths are paired in the same way.
    return profiles(QStringLiteral("/users/self/block/") + QString::number(page));
}

QFuture<QList<ProfileUser>> ProfileApiService::getMutedUsers(int page)
{
    return profiles(QStringLiteral("/users/self/mute/") + QString::number(page));
}

QFuture<void> ProfileApiService::follow(const QString& userId)
{
    return action(QStringLiteral("/users/self/follow/") + segment(userId));
}

QFuture<void> ProfileApiService::unfollow(const QString& userId)
{
    return action(QStringLiteral("/users/self/unfollow/") + segment(userId));
}

QFuture<void> ProfileApiService::block(const QString& userId)
{
    return action(QStringLiteral("/users/self/block/") + segment(userId));
}

QFuture<void> ProfileApiService::unblock(const QString& userId)
{
    return action(QStringLiteral("/users/self/unblock/") + segment(userId));
}

QFuture<void> ProfileApiService::mute(const QString& userId)
{
    return action(QStringLiteral("/users/self/mute/") + segment(userId));
}

QFuture<void> ProfileApiService::unmute(const QString& userId)
{
    return action(QStringLiteral("/users/self/unmute/") + segment(userId));
}

QFuture<void> ProfileApiService::acceptFollowRequest(const QString& userId)
{
    return action(QStringLiteral("/users/self/follow_request/accept/") + segment(userId));
}

QFuture<void> ProfileApiService::declineFollowRequest(const QString& userId)
{
    return action(QStringLiteral("/users/self/follow_request/decline/") + segment(userId));
}

QFuture<QList<NotificationResponse>> ProfileApiService::getUserNotifications(int page)
{
    // Calls getList() directly because profiles() can read only ProfileUser entries and does not
    // pass the failure through unmapped. The limit in the request and the one in the reader should
    // change together, as the smaller one decides.
    return readAnswer<QList<NotificationResponse>>(
        getList(QStringLiteral("/users/self/notification/") + QString::number(page), kPageSize),
        [](const JsonReader& reader)
        { return reader.list(&NotificationResponse::read, std::size_t(kPageSize)); },
        FailureMapping::unmapped);
}

QFuture<void> ProfileApiService::postReadNotifications()
{
    // Does not use action(), which leaves the failure mapping at its default.
    return ignoreAnswer(m_client.authenticated().post(QStringLiteral("/users/self/notification")),
                        FailureMapping::unmapped);
}

} // namespace kadenzo

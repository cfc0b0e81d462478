/*
 * Shortens a request path to a form fit for the debug log, so that ids, names and search texts
 * stay out of it. loggedPath drops the query, cuts the path into segments and has literalsMatched
 * score it against each entry of kRoutes; the highest score gives the logged text. A path that
 * fits no entry keeps only its first segment. The table is constant and no state is kept between
 * calls, so a new route needs just a new entry, at any position.
 */
#include "services/api/api_log.h"

#include <QStringList>

#include <array>

namespace kadenzo
{

Q_LOGGING_CATEGORY(apiLog, "kadenzo.api")

namespace
{

// The backend's routes; "{}" stands for a segment that is data.
constexpr std::array kRoutes = {
    "/classroom/self/assignments",
    "/classroom/self/enrollments",
    "/classroom/self/enrollments/{}",
    "/classroom/self/enrollments/{}/homework",
    "/classroom/self/enrollments/{}/homework/{}/archive",
    "/classroom/self/enrollments/{}/homework/{}/remove",
    "/classroom/self/enrollments/{}/notes",
    "/classroom/self/enrollments/{}/notes/{}",
    "/classroom/self/enrollments/{}/replies",
    "/classroom/self/homework",
    "/classroom/self/invitations/accept",
    "/classroom/self/invitations/decline",
    "/classroom/self/invite",
    "/courses",
    "/courses/all",
    "/courses/all/{}",
    "/courses/{}",
    "/courses/{}/chapters/{}",
    "/courses/{}/chapters/{}/album-art",
    "/drumkits/{}/settings",
    "/electronic-drum-kits",
    "/electronic-drum-kits/connect",
    "/firmware",
    "/firmware/updates",
    "/firmware/updates/public",
    "/highscore/global/{}/{}",
    "/security/change-email-step1",
    "/security/change-email-step2",
    "/security/change-password-step1",
    "/security/change-password-step2",
    "/security/delete-account-step1",
    "/security/delete-account-step2",
    "/security/get-access-token",
    "/security/register",
    "/security/resend-verification",
    "/security/reset-password-step1",
    "/security/reset-password-step2",
    "/security/reset-password-step3",
    "/security/signin",
    "/security/signout",
    "/security/verify-email-step1",
    "/security/verify-email-step2",
    "/skill-tags",
    "/tooltips",
    "/tooltips/{}",
    "/tracking/chapter/progress/{}/{}",
    "/tracking/chapter/{}/{}",
    "/tracking/play-session",
    "/tracking/student/{}/{}",
    "/tracking/{}",
    "/users/self",
    "/users/self/block/{}",
    "/users/self/drumkit",
    "/users/self/finish-survey",
    "/users/self/follow/{}",
    "/users/self/follow_request/accept/{}",
    "/users/self/follow_request/decline/{}",
    "/users/self/follow_requests/{}",
    "/users/self/followers/{}",
    "/users/self/following/{}",
    "/users/self/mute/{}",
    "/users/self/notification",
    "/users/self/notification/{}",
    "/users/self/profile",
    "/users/self/search/{}/{}",
    "/users/self/send-feedback",
    "/users/self/sent_follow_requests/{}",
    "/users/self/suggestions",
    "/users/self/unblock/{}",
    "/users/self/unfollow/{}",
    "/users/self/unmute/{}",
    "/users/{}/activity",
    "/users/{}/followers/{}",
    "/users/{}/following/{}",
    "/users/{}/profile",
};

// The route's literal segments matched, or -1 when the path is not of it.
int literalsMatched(const QStringList& segments, const QString& route)
{
    // Empty parts are skipped here and for the path alike, so leading, doubled or trailing slashes
    // make no difference to the match.
    const QStringList parts = route.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() != segments.size())
    {
        return -1;
    }
    // Counts equal literal segments. For "/users/self/followers/3" the route
    // "/users/self/followers/{}" scores 3 and "/users/{}/followers/{}" scores 2.
    int literals = 0;
    for (qsizetype i = 0; i < parts.size(); ++i)
    {
        // A placeholder accepts whatever stands there but earns no point, which is what lets the
        // more specific route win.
        if (parts[i] == QLatin1String("{}"))
        {
            continue;
        }
        if (parts[i] != segments[i])
        {
            return -1;
        }
        ++literals;
    }
    return literals;
}

} // namespace

QString loggedPath(const QString& path)
{
    // Read anew at each call; a value other than the number 1, or no value, keeps the shortened
    // form.
    if (qEnvironmentVariableIntValue("KADENZO_API_LOG_PATHS") == 1)
    {
        return path;
    }
    // The query goes first, or its text would become part of the last segment and spoil the match.
    const QStringList segments =
        path.section(QLatin1Char('?'), 0, 0).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The most literal route wins: "/users/self/profile" over "/users/{}/profile".
    const char* best = nullptr;
    int bestLiterals = -1;
    for (const char* route : kRoutes)
    {
        const int literals = literalsMatched(segments, QLatin1String(route));
        // Strictly greater: on equal scores the earlier entry stays, and a score of -1 never
        // replaces the starting -1, so best stays null without a match.
        if (literals > bestLiterals)
        {
            best = route;
            bestLiterals = literals;
        }
    }
    if (best != nullptr)
    {
        return QLatin1String(best);
    }
    // "/unknown/42/x" is logged as "/unknown/…", and a path without segments as "/".
    return segments.isEmpty() ? QStringLiteral("/")
                              : QLatin1Char('/') + segments.first() + QStringLiteral("/…");
}

} // namespace kadenzo

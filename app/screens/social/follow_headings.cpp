/*
 * Composes the headings of the social lists from a localised title and, where one is known, a
 * count in brackets. Each call reads the list as it stands, so callers must ask again after it
 * changes.
 */
#include "screens/social/follow_headings.h"

#include "utils/styles/localization_extension.h"

namespace kadenzo
{

namespace
{
// With 20 profiles loaded the result ends in " (20+)", or " (20)" once the list has ended.
QString counted(const QString& title, const ProfileList& list)
{
    return title + QStringLiteral(" (") + QString::number(list.profiles().size()) +
           (list.isEnded() ? QString() : QStringLiteral("+")) + QStringLiteral(")");
}
} // namespace

namespace FollowHeadings
{

QString list(bool following, const ProfileList* shown)
{
    const AppLocalizations& texts = AppLocalization::instance();
    const QString title = following ? texts.followingButton() : texts.followersTitle();
    // Tests that a total is present, not its size: a known total of 0 still shows " (0)".
    if (shown && shown->total())
    {
        return title + QStringLiteral(" (") + QString::number(*shown->total()) + QStringLiteral(")");
    }
    return title;
}

QString requests(const ProfileList& requests)
{
    const QString title = AppLocalization::instance().followRequestsTitle();
    return requests.isLoading() ? title : counted(title, requests);
}

QString searchResult(const ProfileList& results)
{
    return counted(AppLocalization::instance().searchResultTitle(), results);
}

QString suggestions(const std::optional<QList<ProfileRef>>& suggestions)
{
    const QString title = AppLocalization::instance().friendSuggestionsTitle();
    // No value means not loaded yet; a loaded but empty list shows " (0)".
    if (!suggestions)
    {
        return title;
    }
    return title + QStringLiteral(" (") + QString::number(suggestions->size()) + QStringLiteral(")");
}

} // namespace FollowHeadings

} // namespace kadenzo

#pragma once

#include "models/classes/profile_list.h"

#include <QList>
#include <QString>

#include <optional>

namespace kadenzo
{

class ProfileList;

// The headings of the social lists, in the app language. UI thread.
namespace FollowHeadings
{
// "Following" or "Followers", with " (total)" once the list's total is known.
QString list(bool following, const ProfileList* shown);
// "Follow Requests" with " (loaded)", "+" while more pages may come; no
// count while a page loads.
QString requests(const ProfileList& requests);
// "Search Result (loaded)", "+" while more pages may come.
QString searchResult(const ProfileList& results);
// "Friend Suggestions", with " (count)" once they have loaded.
QString suggestions(const std::optional<QList<ProfileRef>>& suggestions);
} // namespace FollowHeadings

} // namespace kadenzo

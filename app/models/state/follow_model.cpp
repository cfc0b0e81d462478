/*
 * Holds the signed-in user's profile and the profile lists around it, and carries out follow,
 * block, mute and request actions optimistically. An action calls begin to copy the user's state,
 * edits the shared user and the lists, and passes the request to commit, which notifies at once
 * and reverts if the request fails. Profiles are shared objects, so an edit shows wherever the
 * same object is listed. A generation number, raised by clear, and a per-user operation number
 * tell late answers whether they still apply.
 */
#include "models/state/follow_model.h"

#include "services/api/profile_api_service.h"
#include "services/async_helpers.h"
#include "services/storage/preferences.h"

#include <QPointer>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace kadenzo
{

namespace
{
// A missing count is taken as 0 and the result never drops below 0: empty plus 1 gives 1, while 0
// minus 1 stays 0.
void adjust(std::optional<std::int64_t>& count, int delta)
{
    count = std::max<std::int64_t>(0, count.value_or(0) + delta);
}

// A flag the profile does not carry counts as false.
bool flag(const std::optional<bool>& value)
{
    return value.value_or(false);
}

// Gives a future that has already failed, so an action without a service runs through commit and
// is reverted like one the server refused.
QFuture<void> missingService()
{
    return failedFuture<void>(std::make_exception_ptr(std::logic_error("no profile service")));
}
} // namespace

// What one operation changed, to put back when its request fails.
struct FollowModel::Change
{
    struct ListEdit
    {
        // Held weakly, so a waiting request does not keep a replaced list alive; revert skips
        // lists that are gone.
        std::weak_ptr<ProfileList> list;
        std::optional<std::int64_t> totalBefore;
        // Lets revert see whether the total has moved since this edit.
        std::optional<std::int64_t> totalAfter;
        // Removed entries with the index each had, in removal order.
        QList<std::pair<qsizetype, ProfileRef>> removed;
        // Null when the edit added nothing.
        ProfileRef inserted;
    };

    // The user is the shared object that the action edits, while the copy beside it keeps the
    // values from before. Reverting writes into the shared object, so everyone holding it sees the
    // old values return.
    ProfileRef user;
    ProfileUser before;
    std::uint64_t operation = 0;
    std::uint64_t generation = 0;
    std::vector<ListEdit> lists;
};

// The lists made here are used without null checks elsewhere, so they must exist from the start. A
// cached profile is then loaded so there is something to show before fetchProfile answers; an
// empty or unreadable cache counts as no profile.
FollowModel::FollowModel(Dependencies dependencies)
    : m_dependencies(dependencies), m_searchList(std::make_shared<ProfileList>()),
      m_followRequests(std::make_shared<ProfileList>()), m_sentRequests(std::make_shared<ProfileList>()),
      m_blockedProfiles(std::make_shared<ProfileList>()), m_mutedProfiles(std::make_shared<ProfileList>())
{
    if (m_dependencies.preferences == nullptr)
    {
        return;
    }
    const QString cached = m_dependencies.preferences->getString(kCachedProfileKey).value_or(QString());
    if (cached.isEmpty())
    {
        return;
    }
    try
    {
        m_ownProfile = ProfileUser::fromJson(cached);
    }
    catch (const std::exception&)
    {
        m_ownProfile.reset();
        return;
    }
    notifyListeners();
}

FollowModel::~FollowModel() = default;

// The blocked list is the fall-through result, so it is also returned for a value that matches no
// case.
ProfileList& FollowModel::list(ProfileListType type)
{
    switch (type)
    {
    case ProfileListType::sentFollowRequests:
        return *m_sentRequests;
    case ProfileListType::mutedUsers:
        return *m_mutedProfiles;
    case ProfileListType::blockedUsers:
        break;
    }
    return *m_blockedProfiles;
}

// Refreshes the own profile and its cache. Listeners are not notified here; the caller learns of
// the result through the future.
QFuture<ProfileUser> FollowModel::fetchProfile()
{
    if (m_dependencies.profiles == nullptr)
    {
        return failedFuture<ProfileUser>(std::make_exception_ptr(std::logic_error("no profile service")));
    }
    Completer<ProfileUser> completer;
    const std::uint64_t generation = m_generation;
    whenFinished(
        this, m_dependencies.profiles->getProfile(),
        [this, generation, completer](ProfileUser profile)
        {
            // clear has run since the request began, so the answer belongs to an ended state. It
            // is neither cached nor stored, and the caller gets a failure instead of waiting on.
            if (generation != m_generation)
            {
                completer.fail(std::make_exception_ptr(UnfinishedOperation()));
                return;
            }
            if (m_dependencies.preferences != nullptr)
            {
                // The cache is written before the activity is carried over, so it holds the
                // profile as the server sent it.
                m_dependencies.preferences->setString(kCachedProfileKey, profile.toJson());
            }
            // Activity already held takes precedence over that of the new answer, so a refresh
            // does not lose it.
            if (m_ownProfile && m_ownProfile->activity)
            {
                profile.activity = m_ownProfile->activity;
            }
            m_ownProfile = profile;
            completer.complete(std::move(profile));
        },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

// Starts a fresh follower or following list for one user, or for the own profile when no ID is
// given, and loads its first data. The total comes from a separate profile request, so list and
// total may arrive in either order. The returned future stands for the list alone.
QFuture<void> FollowModel::startRequest(bool following, const std::optional<QString>& userId)
{
    ProfileApiService* api = m_dependencies.profiles;
    if (api == nullptr)
    {
        return missingService();
    }
    auto list = std::make_shared<ProfileList>();
    // The profile answer must not prolong the life of a list that has been replaced meanwhile.
    std::weak_ptr<ProfileList> weak = list;
    QFuture<ProfileUser> profile = userId ? api->getOtherProfile(*userId) : api->getProfile();
    whenFinished(
        this, profile,
        [weak, following](const ProfileUser& user)
        {
            if (const std::shared_ptr<ProfileList> target = weak.lock())
            {
                target->setTotal(following ? user.followingCount.value_or(0)
                                           : user.followersCount.value_or(0));
            }
        },
        [](std::exception_ptr) {});

    if (!userId)
    {
        if (following)
        {
            list->setFetchOwn([api](int page) { return api->getOwnFollowing(page); });
        }
        else
        {
            list->setFetchOwn([api](int page) { return api->getOwnFollowers(page); });
        }
    }
    else
    {
        // The user ID is stored as the list's argument, and the fetch function receives it back as
        // its id parameter.
        list->setArgument(*userId);
        if (following)
        {
            list->setFetchOther([api](const QString& id, int page)
                                { return api->getOtherFollowing(id, page); });
        }
        else
        {
            list->setFetchOther([api](const QString& id, int page)
                                { return api->getOtherFollowers(id, page); });
        }
    }
    QHash<QString, std::shared_ptr<ProfileList>>& map = following ? m_followingLists : m_followerLists;
    // Own lists share the map with those of other users under the key kSelf, which is how the
    // actions below find them.
    const QString key = userId.value_or(kSelf);
    if (const std::shared_ptr<ProfileList> old = map.value(key))
    {
        // Whoever still shows the replaced list sees it end.
        old->clear();
    }
    map.insert(key, list);
    QFuture<void> fetched = list->fetchData(this);
    // Loading followers also refreshes the incoming follow requests. A failure there is swallowed
    // and does not affect the returned future.
    if (!following)
    {
        m_followRequests->setFetchOwn([api](int page) { return api->getFollowRequests(page); });
        whenFinished(
            this, m_followRequests->fetchData(this), [] {}, [](std::exception_ptr) {});
    }
    return fetched;
}

// Returns null until startRequest has been called for that user and direction.
std::shared_ptr<ProfileList> FollowModel::getList(bool following, const std::optional<QString>& userId) const
{
    const QHash<QString, std::shared_ptr<ProfileList>>& map = following ? m_followingLists : m_followerLists;
    return map.value(userId.value_or(kSelf));
}

// With search text it queries profiles by that text; without any it loads friend suggestions,
// which go to m_suggestions and leave the search list unchanged.
QFuture<void> FollowModel::searchProfiles()
{
    ProfileApiService* api = m_dependencies.profiles;
    if (api == nullptr)
    {
        return missingService();
    }
    const std::optional<QString>& text = m_searchList->argument();
    if (text && !text->isEmpty())
    {
        m_searchList->setFetchOther([api](const QString& query, int page)
                                    { return api->searchProfiles(query, page); });
        return m_searchList->fetchData(this);
    }
    Completer<void> completer;
    const std::uint64_t generation = m_generation;
    whenFinished(
        this, api->getFriendSuggestions(),
        [this, generation, completer](QList<ProfileUser> answer)
        {
            if (generation == m_generation)
            {
                QList<ProfileRef> suggestions;
                suggestions.reserve(answer.size());
                for (ProfileUser& user : answer)
                {
                    suggestions.append(std::make_shared<ProfileUser>(std::move(user)));
                }
                m_suggestions = std::move(suggestions);
                notifyListeners();
            }
            // The future completes even if clear made the answer obsolete; the suggestions are
            // just not stored then. fetchProfile, by contrast, fails in that case.
            completer.complete();
        },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

// Callers get no result: a missing service or a failed fetch ends silently here.
void FollowModel::loadProfiles(ProfileListType type)
{
    ProfileApiService* api = m_dependencies.profiles;
    if (api == nullptr)
    {
        return;
    }
    ProfileList& target = list(type);
    switch (type)
    {
    case ProfileListType::sentFollowRequests:
        target.setFetchOwn([api](int page) { return api->getSentFollowRequests(page); });
        break;
    case ProfileListType::mutedUsers:
        target.setFetchOwn([api](int page) { return api->getMutedUsers(page); });
        break;
    case ProfileListType::blockedUsers:
        target.setFetchOwn([api](int page) { return api->getBlockedUsers(page); });
        break;
    }
    whenFinished(
        this, target.fetchData(this), [] {}, [](std::exception_ptr) {});
}

// The four follow-related actions share one path, which decides from the user's current flags and
// not from which of these buttons was pressed.
QFuture<void> FollowModel::handleButtonAction(const ProfileRef& user, ButtonAction action)
{
    switch (action)
    {
    case ButtonAction::acceptRequest:
        return acceptRequest(user);
    case ButtonAction::rejectRequest:
        return rejectRequest(user);
    case ButtonAction::unblock:
        return unblock(user);
    case ButtonAction::requested:
    case ButtonAction::following:
    case ButtonAction::followBack:
    case ButtonAction::follow:
        break;
    }
    return followOrUnfollow(user);
}

QFuture<void> FollowModel::handleButtonDialogAction(const ProfileRef& user, ProfileDialogAction action)
{
    switch (action)
    {
    case ProfileDialogAction::block:
        return block(user);
    case ProfileDialogAction::unblock:
        return unblock(user);
    case ProfileDialogAction::mute:
        return mute(user);
    case ProfileDialogAction::unmute:
        return unmute(user);
    // Reporting and sharing change nothing in this model, so they finish at once with success.
    case ProfileDialogAction::report:
    case ProfileDialogAction::share:
        break;
    }
    return QtFuture::makeReadyFuture();
}

// Must run before the user is edited, since it takes the copy that revert restores. The number
// stored under the user's ID marks this as the latest operation: if follow gets 5 and mute then
// gets 6, a failure of 5 no longer matches and reverts nothing.
FollowModel::Change FollowModel::begin(const ProfileRef& user)
{
    Change change;
    change.user = user;
    change.before = *user;
    change.operation = ++m_lastOperation;
    change.generation = m_generation;
    m_operations.insert(user->id.value_or(QString()), change.operation);
    return change;
}

void FollowModel::removeEntries(Change& change, const std::shared_ptr<ProfileList>& list, const QString& id)
{
    if (!list)
    {
        return;
    }
    Change::ListEdit edit;
    edit.list = list;
    edit.totalBefore = list->total();
    QList<ProfileRef>& profiles = list->profiles();
    // Going backwards keeps the remaining indexes valid, and prepending leaves the records in
    // ascending order. For the IDs a, x, b, x it removes index 3, then 1, and stores 1 before 3,
    // so revert can insert them in that order and each lands where it was.
    for (qsizetype i = profiles.size() - 1; i >= 0; --i)
    {
        if (profiles[i]->id == id)
        {
            edit.removed.prepend({i, profiles[i]});
            profiles.removeAt(i);
        }
    }
    // Called once per edit, however many entries matched.
    list->decreaseTotal();
    edit.totalAfter = list->total();
    change.lists.push_back(std::move(edit));
}

// The list must not be null; callers check that first. The same shared object is inserted, so
// later changes to the user appear in this list too.
void FollowModel::insertFront(Change& change, const std::shared_ptr<ProfileList>& list,
                              const ProfileRef& user)
{
    Change::ListEdit edit;
    edit.list = list;
    edit.totalBefore = list->total();
    list->profiles().prepend(user);
    edit.inserted = user;
    list->increaseTotal();
    edit.totalAfter = list->total();
    change.lists.push_back(std::move(edit));
}

// Listeners see the change before the server has answered. On success the edits simply stand; on
// failure they are taken back if they still apply, and the caller's future fails either way.
QFuture<void> FollowModel::commit(Change change, QFuture<void> request)
{
    notifyListeners();
    Completer<void> completer;
    whenFinished(
        this, request, [completer] { completer.complete(); },
        [this, change = std::move(change), completer](std::exception_ptr error)
        {
            const QString id = change.user->id.value_or(QString());
            // Reverting after clear would refill lists that were emptied, and reverting after a
            // newer action on the same user would overwrite that action's result.
            if (change.generation == m_generation && m_operations.value(id) == change.operation)
            {
                revert(change);
                notifyListeners();
            }
            completer.fail(error);
        });
    return completer.future();
}

// Restores only the relationship flags and counts that actions edit, so other fields updated
// meanwhile keep their new values.
void FollowModel::revert(const Change& change)
{
    ProfileUser& user = *change.user;
    user.followsMe = change.before.followsMe;
    user.followedByMe = change.before.followedByMe;
    user.followRequested = change.before.followRequested;
    user.blockedByMe = change.before.blockedByMe;
    user.mutedByMe = change.before.mutedByMe;
    user.followersCount = change.before.followersCount;
    user.followingCount = change.before.followingCount;
    for (const Change::ListEdit& edit : change.lists)
    {
        const std::shared_ptr<ProfileList> list = edit.list.lock();
        if (!list)
        {
            continue;
        }
        QList<ProfileRef>& profiles = list->profiles();
        if (edit.inserted)
        {
            profiles.removeOne(edit.inserted);
        }
        for (const auto& [index, entry] : edit.removed)
        {
            if (!profiles.contains(entry))
            {
                // The list may have become shorter since the removal, so the index is capped at
                // its end.
                profiles.insert(std::min(index, profiles.size()), entry);
            }
        }
        // The total goes back only if it has not moved since the edit. With 10 before and 11
        // after, a total of 11 returns to 10, but a total of 14 set by a reload stays.
        if (list->total() == edit.totalAfter)
        {
            list->setTotal(edit.totalBefore);
        }
    }
}

// Toggles the relationship in one of three ways: a followed user is unfollowed, a private profile
// has its follow request made or withdrawn, and a public one is followed at once.
QFuture<void> FollowModel::followOrUnfollow(const ProfileRef& user)
{
    ProfileApiService* api = m_dependencies.profiles;
    Change change = begin(user);
    // The old flags are read before the edits because they later decide which request is sent.
    const bool wasFollowed = flag(user->followedByMe);
    const bool wasRequested = flag(user->followRequested);
    const bool newPublicFollow = !wasFollowed && !flag(user->hasPrivateProfile);
    if (wasFollowed)
    {
        user->followedByMe = false;
        adjust(user->followersCount, -1);
    }
    else if (flag(user->hasPrivateProfile))
    {
        user->followRequested = !wasRequested;
    }
    else
    {
        user->followedByMe = true;
        adjust(user->followersCount, +1);
    }
    // The own following list exists only after startRequest has created it. A request to a private
    // profile leaves it alone, since nobody is followed yet.
    if (const std::shared_ptr<ProfileList> own = m_followingLists.value(kSelf))
    {
        const QString id = user->id.value_or(QString());
        if (newPublicFollow)
        {
            if (own->indexOf(id) < 0)
            {
                insertFront(change, own, user);
            }
            else
            {
                // The user is still listed from before an unfollow, so only the total rises and no
                // second entry appears. The edit is recorded with totals alone.
                Change::ListEdit edit;
                edit.list = own;
                edit.totalBefore = own->total();
                own->increaseTotal();
                edit.totalAfter = own->total();
                change.lists.push_back(std::move(edit));
            }
        }
        else if (wasFollowed)
        {
            // Unfollowing lowers the total but keeps the entry, so the person stays visible and
            // can be followed again from the same place.
            Change::ListEdit edit;
            edit.list = own;
            edit.totalBefore = own->total();
            own->decreaseTotal();
            edit.totalAfter = own->total();
            change.lists.push_back(std::move(edit));
        }
    }
    const QString id = user->id.value_or(QString());
    // Withdrawing a pending request uses the same call as unfollowing.
    QFuture<void> request = api == nullptr                ? missingService()
                            : wasFollowed || wasRequested ? api->unfollow(id)
                                                          : api->follow(id);
    return commit(std::move(change), request);
}

// Ends the relationship in both directions. The counts are adjusted first because they depend on
// the flags that are cleared afterwards.
QFuture<void> FollowModel::block(const ProfileRef& user)
{
    ProfileApiService* api = m_dependencies.profiles;
    Change change = begin(user);
    if (flag(user->followsMe))
    {
        adjust(user->followingCount, -1);
    }
    if (flag(user->followedByMe))
    {
        adjust(user->followersCount, -1);
    }
    user->blockedByMe = true;
    user->followsMe = false;
    user->followedByMe = false;
    user->mutedByMe = false;
    user->followRequested = false;
    const QString id = user->id.value_or(QString());
    for (const std::shared_ptr<ProfileList>& own :
         {m_followingLists.value(kSelf), m_followerLists.value(kSelf)})
    {
        // removeEntries lowers the total even without a match, so it is called only for lists that
        // contain the user.
        if (own && own->indexOf(id) >= 0)
        {
            removeEntries(change, own, id);
        }
    }
    return commit(std::move(change), api == nullptr ? missingService() : api->block(id));
}

// Only the block flag changes; follow flags cleared by block stay cleared, and the blocked list
// keeps its entry until it is loaded again.
QFuture<void> FollowModel::unblock(const ProfileRef& user)
{
    ProfileApiService* api = m_dependencies.profiles;
    Change change = begin(user);
    user->blockedByMe = false;
    const QString id = user->id.value_or(QString());
    return commit(std::move(change), api == nullptr ? missingService() : api->unblock(id));
}

QFuture<void> FollowModel::mute(const ProfileRef& user)
{
    ProfileApiService* api = m_dependencies.profiles;
    Change change = begin(user);
    user->mutedByMe = true;
    const QString id = user->id.value_or(QString());
    return commit(std::move(change), api == nullptr ? missingService() : api->mute(id));
}

QFuture<void> FollowModel::unmute(const ProfileRef& user)
{
    ProfileApiService* api = m_dependencies.profiles;
    Change change = begin(user);
    user->mutedByMe = false;
    const QString id = user->id.value_or(QString());
    return commit(std::move(change), api == nullptr ? missingService() : api->unmute(id));
}

// Moves the person from the incoming requests to the front of the own followers, provided that
// list has been created. The user's own flags are not touched.
QFuture<void> FollowModel::acceptRequest(const ProfileRef& user)
{
    ProfileApiService* api = m_dependencies.profiles;
    Change change = begin(user);
    const QString id = user->id.value_or(QString());
    removeEntries(change, m_followRequests, id);
    if (const std::shared_ptr<ProfileList> own = m_followerLists.value(kSelf))
    {
        insertFront(change, own, user);
    }
    return commit(std::move(change), api == nullptr ? missingService() : api->acceptFollowRequest(id));
}

// Takes the entry off the incoming requests; if declining fails, commit puts it back at its old
// index.
QFuture<void> FollowModel::rejectRequest(const ProfileRef& user)
{
    ProfileApiService* api = m_dependencies.profiles;
    Change change = begin(user);
    const QString id = user->id.value_or(QString());
    removeEntries(change, m_followRequests, id);
    return commit(std::move(change), api == nullptr ? missingService() : api->declineFollowRequest(id));
}

// Empties everything tied to the current user. Raising the generation makes profile and suggestion
// answers still under way get discarded, and failed actions no longer revert.
void FollowModel::clear()
{
    ++m_generation;
    m_operations.clear();
    m_ownProfile.reset();
    m_suggestions.reset();
    // Whoever still holds a list sees it empty; its pages on their way are dropped.
    for (const std::shared_ptr<ProfileList>& list : std::as_const(m_followerLists))
    {
        list->reset();
    }
    for (const std::shared_ptr<ProfileList>& list : std::as_const(m_followingLists))
    {
        list->reset();
    }
    // The per-user lists are reset before the maps let go of them, because others may still hold
    // them.
    m_followerLists.clear();
    m_followingLists.clear();
    // These lists are reset in place and not replaced, since other methods rely on the pointers
    // being set.
    for (const std::shared_ptr<ProfileList>& list :
         {m_searchList, m_followRequests, m_sentRequests, m_blockedProfiles, m_mutedProfiles})
    {
        list->reset();
    }
    notifyListeners();
    if (m_dependencies.preferences != nullptr)
    {
        // Overwrites the cached profile so that the constructor does not bring it back on the next
        // start.
        m_dependencies.preferences->setString(kCachedProfileKey, QString());
    }
}

} // namespace kadenzo

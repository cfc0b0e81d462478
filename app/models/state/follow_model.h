#pragma once

#include "models/classes/profile_list.h"
#include "models/enums/button_action.h"
#include "models/state/state_model.h"
#include "services/state/follow_state.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

namespace kadenzo
{

class Preferences;
class ProfileApiService;

// The social graph of the signed-in user: the own profile (kept between
// runs under "cachedProfile"), the follower and following lists of any user,
// the incoming and sent follow requests, the blocked and muted profiles, the
// search results and the friend suggestions.
//
// An operation changes the records and lists first, notifies, and then
// sends its request. When the request fails, and no later operation touched
// the same user and no clear came meanwhile, what it changed (flags, counts,
// entries, totals) is put back and the listeners notified again; the failure
// goes to the caller either way. Answers that arrive after a clear are
// dropped, so nothing of one account reaches the next. UI thread only.
class FollowModel : public StateModel, public FollowState
{
    Q_OBJECT

public:
    struct Dependencies
    {
        ProfileApiService* profiles = nullptr;
        Preferences* preferences = nullptr;
    };

    static inline const QString kSelf = QStringLiteral("self");
    static inline const QString kCachedProfileKey = QStringLiteral("cachedProfile");

    explicit FollowModel(Dependencies dependencies);
    ~FollowModel() override;

    const std::optional<ProfileUser>& ownProfile() const { return m_ownProfile; }
    std::optional<ProfileUser>& ownProfile() { return m_ownProfile; }
    const std::optional<QList<ProfileRef>>& suggestions() const { return m_suggestions; }
    ProfileList& searchList() { return *m_searchList; }
    ProfileList& followRequests() { return *m_followRequests; }
    ProfileList& sentRequests() { return *m_sentRequests; }
    ProfileList& blockedProfiles() { return *m_blockedProfiles; }
    ProfileList& mutedProfiles() { return *m_mutedProfiles; }
    ProfileList& list(ProfileListType type);

    // Fetches the own profile, stores it under "cachedProfile" with the
    // activity of the one before, and makes it ownProfile. Does not notify.
    // A failure leaves both as they were; an answer after a clear is dropped
    // (UnfinishedOperation).
    QFuture<ProfileUser> fetchProfile();
    // A new following (or follower) list of the user (none: the signed-in
    // user), its total from the user's profile, and its first page; a
    // follower list also fetches the next page of the incoming requests.
    // Completes with the list's first page.
    QFuture<void> startRequest(bool following, const std::optional<QString>& userId = std::nullopt);
    std::shared_ptr<ProfileList> getList(bool following,
                                         const std::optional<QString>& userId = std::nullopt) const;
    // The next page of results for the search list's argument, or the
    // suggestions while it is empty.
    QFuture<void> searchProfiles();
    // The next page of one own list, not waited for.
    void loadProfiles(ProfileListType type);

    QFuture<void> handleButtonAction(const ProfileRef& user, ButtonAction action);
    QFuture<void> handleButtonDialogAction(const ProfileRef& user, ProfileDialogAction action);
    QFuture<void> followOrUnfollow(const ProfileRef& user);
    QFuture<void> block(const ProfileRef& user);
    QFuture<void> unblock(const ProfileRef& user);
    QFuture<void> mute(const ProfileRef& user);
    QFuture<void> unmute(const ProfileRef& user);
    QFuture<void> acceptRequest(const ProfileRef& user);
    QFuture<void> rejectRequest(const ProfileRef& user);

    // The sign-out reset: the own profile, the suggestions and every list
    // emptied, pending answers dropped, "cachedProfile" set to "".
    void clear() override;

private:
    struct Change;

    // Starts recording an operation on `user`.
    Change begin(const ProfileRef& user);
    void removeEntries(Change& change, const std::shared_ptr<ProfileList>& list, const QString& id);
    void insertFront(Change& change, const std::shared_ptr<ProfileList>& list, const ProfileRef& user);
    // Notifies, sends through `request`, and puts the change back when it
    // fails (unless overtaken).
    QFuture<void> commit(Change change, QFuture<void> request);
    void revert(const Change& change);

    Dependencies m_dependencies;
    QHash<QString, std::shared_ptr<ProfileList>> m_followerLists;
    QHash<QString, std::shared_ptr<ProfileList>> m_followingLists;
    std::optional<QList<ProfileRef>> m_suggestions;
    std::shared_ptr<ProfileList> m_searchList;
    std::shared_ptr<ProfileList> m_followRequests;
    std::shared_ptr<ProfileList> m_sentRequests;
    std::shared_ptr<ProfileList> m_blockedProfiles;
    std::shared_ptr<ProfileList> m_mutedProfiles;
    std::optional<ProfileUser> m_ownProfile;

    // Raised by every clear; answers and reverts of an earlier generation are dropped.
    std::uint64_t m_generation = 0;
    std::uint64_t m_lastOperation = 0;
    // The newest operation per user id.
    QHash<QString, std::uint64_t> m_operations;
};

} // namespace kadenzo

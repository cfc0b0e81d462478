#pragma once

#include "models/classes/profile_user.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kadenzo
{

class StateModel;

// One user as the social lists and screens share it: an operation that
// changes the record changes it wherever it is shown.
using ProfileRef = std::shared_ptr<ProfileUser>;

// A list of profiles the server hands out page by page, numbered from 0.
// One page is asked for at a time; the next page only after a full one (20
// entries), nothing after a shorter one. Each fetch carries a token; a
// clear or refresh drops the tokens, so a page still on its way is then
// thrown away instead of landing in the reset list. A failed page ends its
// loading and may be asked for again. UI thread only.
class ProfileList
{
public:
    static constexpr qsizetype kPageSize = 20;
    using FetchOwn = std::function<QFuture<QList<ProfileUser>>(int page)>;
    using FetchOther = std::function<QFuture<QList<ProfileUser>>(const QString& argument, int page)>;

    ProfileList();
    explicit ProfileList(FetchOwn fetchOwn);
    ~ProfileList();
    ProfileList(const ProfileList&) = delete;
    ProfileList& operator=(const ProfileList&) = delete;

    // Asks for the next page with fetchOwn, else with fetchOther and the
    // argument, and appends it; `model` (when still there) is notified once
    // the page is in. Completes at once when a page is on its way, the list
    // has ended or there is nothing to fetch with. Fails with the page's
    // failure.
    QFuture<void> fetchData(StateModel* model = nullptr);
    // Back to page 0 without entries, argument or pending pages; the fetch
    // operations and the total stay.
    void clear();
    // Back to page 0 without entries or pending pages, then fetches page 0;
    // the argument stays.
    QFuture<void> refreshProfiles(StateModel* model = nullptr);
    // clear, and the total and fetch operations dropped too: a new list.
    void reset();

    const QList<ProfileRef>& profiles() const;
    QList<ProfileRef>& profiles();
    // The page the next fetch asks for.
    int page() const;
    bool hasMore() const;
    bool isEnded() const;
    bool isLoading() const;
    qsizetype pendingCount() const;

    const std::optional<QString>& argument() const;
    void setArgument(std::optional<QString> argument);
    void setFetchOwn(FetchOwn fetch);
    void setFetchOther(FetchOther fetch);

    // The count shown for the list, none until known.
    const std::optional<std::int64_t>& total() const;
    void setTotal(std::optional<std::int64_t> total);
    // Lowers a known total by one, never below 0.
    void decreaseTotal();
    // Raises a known total by one.
    void increaseTotal();

    // The first entry with this id, or -1.
    qsizetype indexOf(const QString& id) const;

private:
    struct State;
    // Shared with the pages on their way, which find it gone when the list is.
    std::shared_ptr<State> m_state;
};

} // namespace kadenzo

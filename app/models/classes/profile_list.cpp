/*
 * Loads profiles page by page into a state block that the list owns and running fetches refer to
 * only weakly. A fetch registers a token, and its result is taken in only if that token is still
 * pending when it arrives. Clearing or refreshing empties the pending tokens, which cuts off older
 * fetches without cancelling them. The loading and ended flags decide whether another fetch may
 * start.
 */
#include "models/classes/profile_list.h"

#include "models/state/state_model.h"
#include "services/async_helpers.h"

#include <QPointer>

#include <algorithm>

namespace kadenzo
{

struct ProfileList::State
{
    FetchOwn fetchOwn;
    FetchOther fetchOther;
    QList<ProfileRef> profiles;
    std::optional<QString> argument;
    std::optional<std::int64_t> total;
    QList<std::uint64_t> pending;
    // Not set back by clear, refresh or reset, so a token from before them can't match a later
    // fetch.
    std::uint64_t nextToken = 1;
    int page = 0;
    bool loading = false;
    bool ended = false;
};

ProfileList::ProfileList() : m_state(std::make_shared<State>()) {}

ProfileList::ProfileList(FetchOwn fetchOwn) : ProfileList()
{
    m_state->fetchOwn = std::move(fetchOwn);
}

ProfileList::~ProfileList() = default;

QFuture<void> ProfileList::fetchData(StateModel* model)
{
    State& state = *m_state;
    // Without this check, two calls in a row would ask for the same page, as the page number moves
    // only when a result arrives.
    if (state.loading || state.ended)
    {
        return QtFuture::makeReadyFuture();
    }
    QFuture<QList<ProfileUser>> page;
    if (state.fetchOwn)
    {
        page = state.fetchOwn(state.page);
    }
    else if (state.fetchOther && state.argument)
    {
        page = state.fetchOther(*state.argument, state.page);
    }
    else
    {
        // Leaves before the loading flag is set; otherwise the list would count as loading with no
        // result to end it.
        return QtFuture::makeReadyFuture();
    }
    state.loading = true;
    const std::uint64_t token = state.nextToken++;
    state.pending.append(token);
    Completer<void> completer;
    // The callbacks hold the state weakly, so a running fetch does not keep a destroyed list's
    // entries alive.
    std::weak_ptr<State> weak = m_state;
    QPointer<StateModel> listener(model);
    whenFinished(
        unowned, page,
        [weak, token, listener, completer](QList<ProfileUser> entries)
        {
            const std::shared_ptr<State> current = weak.lock();
            // A result for a destroyed or cleared list is dropped, yet the caller's future still
            // completes normally. Taking the token out here also settles it.
            if (!current || !current->pending.removeOne(token))
            {
                completer.complete();
                return;
            }
            if (current->loading)
            {
                // Twenty entries move page 0 to page 1; 7 entries, or none, end the list. A list
                // of exactly 40 therefore needs a third, empty page before it ends.
                if (entries.size() == kPageSize)
                {
                    ++current->page;
                }
                else
                {
                    current->ended = true;
                }
                current->profiles.reserve(current->profiles.size() + entries.size());
                for (ProfileUser& entry : entries)
                {
                    // Each entry becomes a shared record, so holders of the reference keep it
                    // after the list is cleared.
                    current->profiles.append(std::make_shared<ProfileUser>(std::move(entry)));
                }
                // Reset before the notification, so that a listener may call fetchData for the
                // next page straight away.
                current->loading = false;
                if (listener)
                {
                    listener->notifyListeners();
                }
            }
            completer.complete();
        },
        [weak, token, listener, completer](std::exception_ptr error)
        {
            const std::shared_ptr<State> current = weak.lock();
            // A late failure must not reset the loading flag of a newer fetch, so the state is
            // touched only while the token is pending. The page number stays, and a retry asks for
            // the same page.
            if (current && current->pending.removeOne(token))
            {
                current->loading = false;
                if (listener)
                {
                    listener->notifyListeners();
                }
            }
            // Unlike a late result, a late failure still reaches its caller, even when the list
            // was cleared.
            completer.fail(error);
        });
    return completer.future();
}

void ProfileList::clear()
{
    State& state = *m_state;
    state.page = 0;
    state.loading = false;
    state.ended = false;
    state.profiles.clear();
    state.argument.reset();
    state.pending.clear();
}

QFuture<void> ProfileList::refreshProfiles(StateModel* model)
{
    State& state = *m_state;
    state.page = 0;
    // The flags must be reset before fetchData, which would otherwise return at once on a loading
    // or ended list.
    state.loading = false;
    state.ended = false;
    state.profiles.clear();
    state.pending.clear();
    return fetchData(model);
}

void ProfileList::reset()
{
    clear();
    m_state->total.reset();
    m_state->fetchOwn = nullptr;
    m_state->fetchOther = nullptr;
}

const QList<ProfileRef>& ProfileList::profiles() const
{
    return m_state->profiles;
}

// Gives direct access to the stored entries; changes made through it leave the page number and the
// total as they are.
QList<ProfileRef>& ProfileList::profiles()
{
    return m_state->profiles;
}

int ProfileList::page() const
{
    return m_state->page;
}

bool ProfileList::hasMore() const
{
    return !m_state->ended;
}

bool ProfileList::isEnded() const
{
    return m_state->ended;
}

bool ProfileList::isLoading() const
{
    return m_state->loading;
}

qsizetype ProfileList::pendingCount() const
{
    return m_state->pending.size();
}

const std::optional<QString>& ProfileList::argument() const
{
    return m_state->argument;
}

void ProfileList::setArgument(std::optional<QString> argument)
{
    // Only stores the value: entries already loaded for an earlier argument stay until the list is
    // cleared or refreshed.
    m_state->argument = std::move(argument);
}

void ProfileList::setFetchOwn(FetchOwn fetch)
{
    m_state->fetchOwn = std::move(fetch);
}

void ProfileList::setFetchOther(FetchOther fetch)
{
    m_state->fetchOther = std::move(fetch);
}

const std::optional<std::int64_t>& ProfileList::total() const
{
    return m_state->total;
}

void ProfileList::setTotal(std::optional<std::int64_t> total)
{
    m_state->total = total;
}

void ProfileList::decreaseTotal()
{
    if (m_state->total)
    {
        // A total of 0 stays 0, and an unknown total stays unknown.
        m_state->total = std::max<std::int64_t>(0, *m_state->total - 1);
    }
}

void ProfileList::increaseTotal()
{
    if (m_state->total)
    {
        ++*m_state->total;
    }
}

qsizetype ProfileList::indexOf(const QString& id) const
{
    const QList<ProfileRef>& profiles = m_state->profiles;
    for (qsizetype i = 0; i < profiles.size(); ++i)
    {
        if (profiles[i]->id == id)
        {
            return i;
        }
    }
    return -1;
}

} // namespace kadenzo

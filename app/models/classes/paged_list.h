#pragma once

#include "models/classes/profile_user.h"
#include "services/async_helpers.h"

#include <QFuture>
#include <QList>

#include <functional>
#include <memory>

namespace kadenzo
{

// A list the server hands out page by page, numbered from 0. One page is
// asked for at a time; the next page only after a full one (20 entries),
// and nothing after a shorter one. UI thread only.
template <typename T> class PagedList
{
public:
    static constexpr qsizetype kPageSize = 20;
    using FetchPage = std::function<QFuture<QList<T>>(int page)>;

    explicit PagedList(FetchPage fetch) : m_state(std::make_shared<State>())
    {
        m_state->fetch = std::move(fetch);
    }

    // Asks for the next page and appends it. Completes once it is in, or at
    // once when a page is already on its way or the list has ended. A failed
    // page leaves the list as it was and fails with the page's failure.
    QFuture<void> fetchData()
    {
        if (m_state->loading || m_state->ended)
        {
            return QtFuture::makeReadyFuture();
        }
        m_state->loading = true;
        Completer<void> completer;
        std::weak_ptr<State> weak = m_state;
        whenFinished(
            unowned, m_state->fetch(m_state->page),
            [weak, completer](const QList<T>& items)
            {
                if (const std::shared_ptr<State> state = weak.lock())
                {
                    state->loading = false;
                    state->items.append(items);
                    if (items.size() == kPageSize)
                    {
                        ++state->page;
                    }
                    else
                    {
                        state->ended = true;
                    }
                }
                completer.complete();
            },
            [weak, completer](std::exception_ptr error)
            {
                if (const std::shared_ptr<State> state = weak.lock())
                {
                    state->loading = false;
                }
                completer.fail(error);
            });
        return completer.future();
    }

    const QList<T>& items() const { return m_state->items; }
    // The page the next fetch asks for.
    int page() const { return m_state->page; }
    bool hasMore() const { return !m_state->ended; }
    bool isLoading() const { return m_state->loading; }

private:
    struct State
    {
        FetchPage fetch;
        QList<T> items;
        int page = 0;
        bool loading = false;
        bool ended = false;
    };
    // Shared with the page on its way, which finds it gone when the list is.
    std::shared_ptr<State> m_state;
};

// The social screens' lists of profiles.
using ProfileList = PagedList<ProfileUser>;

} // namespace kadenzo

#pragma once

#include "models/classes/profile_user.h"
#include "screens/social/follow_widget.h"
#include "screens/social/search_followers_widget.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace kadenzo
{

class Clock;
class ClockTimer;
class FollowModel;
class FollowSearchBar;
class ModelRegistry;
class PageScaffold;
class ScreenFactory;

// The friends page: a user's following and followers tabs, and for the
// signed-in user also the follow requests and the people search. Opening
// the search widens the top bar's search button and, 300 ms later, shows
// the field (no title, no back button) over the search body; "Cancel"
// leads back to the lists. UI thread.
class FollowListScreen : public QWidget
{
    Q_OBJECT
public:
    // `user` none, or a user whose `me` is set: the signed-in user.
    FollowListScreen(ModelRegistry& models, ScreenFactory& screens, std::optional<ProfileUser> user,
                     bool showFollowing, bool startWithSearch = false, Clock* clock = nullptr,
                     QWidget* parent = nullptr);
    ~FollowListScreen() override;

    bool isSearching() const { return m_searching; }
    bool searchFieldVisible() const { return m_searchFieldVisible; }
    void enableSearch();
    void cancelSearch();

    PageScaffold* scaffold() const { return m_scaffold; }
    // Null when absent (another user's lists; not in that mode).
    FollowSearchBar* searchBar() const { return m_searchBar; }
    FollowWidget* followWidget() const { return m_follow; }
    SearchFollowersWidget* searchWidget() const { return m_search; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isMe() const;
    void rebuild();
    void searchFor(const QString& text);

    FollowModel* m_model;
    ScreenFactory& m_screens;
    std::optional<ProfileUser> m_user;
    bool m_showFollowing;
    Clock& m_clock;
    std::unique_ptr<ClockTimer> m_reveal;
    bool m_searching = false;
    bool m_searchFieldVisible = false;
    PageScaffold* m_scaffold = nullptr;
    FollowSearchBar* m_searchBar = nullptr;
    QPointer<FollowWidget> m_follow;
    QPointer<SearchFollowersWidget> m_search;
};

} // namespace kadenzo

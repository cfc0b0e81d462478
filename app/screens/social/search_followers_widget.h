#pragma once

#include <QFuture>
#include <QWidget>

namespace kadenzo
{

class FollowModel;
class FollowSectionWidget;
class KadenzoButton;
class KadenzoRefreshIndicator;
class ScreenFactory;
class SocialScrollArea;

// The body of the people search: the invitation (its text and "Invite",
// which opens the web site) over the results of the stored search text, or
// the friend suggestions while the text is empty. Results page at the end
// of the scroll and pull to refresh; the suggestions do neither. UI thread.
class SearchFollowersWidget : public QWidget
{
    Q_OBJECT
public:
    SearchFollowersWidget(FollowModel& model, ScreenFactory& screens, QWidget* parent = nullptr);

    // Loads the results again from their first page (nothing for the suggestions).
    QFuture<void> refresh();
    // The next page of results, as at the end of the scroll.
    void fetchMore();

    FollowSectionWidget* results() const { return m_results; }
    KadenzoButton* inviteButton() const { return m_invite; }
    SocialScrollArea* scrollArea() const { return m_scroll; }

private:
    void follow();
    bool hasQuery() const;

    FollowModel& m_model;
    SocialScrollArea* m_scroll;
    KadenzoRefreshIndicator* m_refresh;
    KadenzoButton* m_invite;
    FollowSectionWidget* m_results;
};

} // namespace kadenzo

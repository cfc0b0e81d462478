#pragma once

#include <QFuture>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace kadenzo
{

class FollowModel;
class FollowSectionWidget;
class KadenzoProgressIndicator;
class KadenzoRefreshIndicator;
class KadenzoSegmentedControl;
class ProfileList;
class ScreenFactory;
class SocialScrollArea;

// The two tabs of a user's follow lists (following, followers) over a list
// that pulls to refresh and pages at its end. On the signed-in user's
// followers tab the incoming follow requests come first: five, then all
// after "See All". Each start and each change of tab starts the tab's list
// afresh; every notification of the model updates the rows in place. UI
// thread.
class FollowWidget : public QWidget
{
    Q_OBJECT
public:
    // `userId` none: the signed-in user.
    FollowWidget(FollowModel& model, ScreenFactory& screens, std::optional<QString> userId,
                 bool showFollowing, bool isMe, QWidget* parent = nullptr);

    int selectedIndex() const { return m_selectedIndex; }
    void selectTab(int index);
    // The shown tab's list (null before its start).
    std::shared_ptr<ProfileList> currentList() const;
    // Empties the shown tab's list (and, on the followers tab, the requests)
    // and loads the first page again.
    QFuture<void> refresh();
    // The next page of the shown tab's list, as at the end of the scroll.
    void fetchMore();

    KadenzoSegmentedControl* tabs() const { return m_tabs; }
    SocialScrollArea* scrollArea() const { return m_scroll; }
    FollowSectionWidget* requestsSection() const { return m_requests; }
    FollowSectionWidget* listSection() const { return m_list; }
    KadenzoProgressIndicator* spinner() const { return m_spinner; }

private:
    void start();
    void follow();

    FollowModel& m_model;
    std::optional<QString> m_userId;
    bool m_isMe;
    int m_selectedIndex;
    bool m_showAllRequests = false;
    KadenzoSegmentedControl* m_tabs;
    SocialScrollArea* m_scroll;
    KadenzoRefreshIndicator* m_refresh;
    FollowSectionWidget* m_requests;
    FollowSectionWidget* m_list;
    KadenzoProgressIndicator* m_spinner;
};

} // namespace kadenzo

#pragma once

#include <QFuture>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace kadenzo
{

class ActivityHeaderWidget;
class ActivityListWidget;
class ActivityModel;
class Clock;
class CourseContent;
class CourseModel;
class KadenzoRefreshIndicator;
class ScreenFactory;
class ServerFailureWidget;

// The activity statistics of one model: the header over the list of cards
// in a pull-to-refresh frame. A type or date change goes to the model (the
// header follows at once, the list when the answer comes); pulling reloads
// when `canLoad` says so. A failed load keeps the list as it was and shows
// under the header why, with a "Retry" that reloads as pulling does. The
// info buttons open the explanation bubble; the empty state's course card
// opens the course page as the courses list does. UI thread.
class ActivityWidget : public QWidget
{
    Q_OBJECT

public:
    // `content` is what the empty state's course card reads (null: it opens nothing).
    ActivityWidget(ActivityModel& model, CourseModel* courses, ScreenFactory& screens, CourseContent* content,
                   std::function<bool()> canLoad, Clock& clock, QWidget* parent = nullptr);
    ~ActivityWidget() override;

    ActivityHeaderWidget* header() const { return m_header; }
    ActivityListWidget* list() const { return m_list; }
    KadenzoRefreshIndicator* refreshIndicator() const { return m_refresh; }
    ServerFailureWidget* failure() const { return m_failure; }
    // What pulling runs: reloads when loading is allowed; completes either way.
    QFuture<void> refresh();

    // What a guest sees under the header in place of statistics: a way to an
    // account (the widget becomes a child of this one). Shown while `shown`.
    void setInvitation(QWidget* invitation);
    void showInvitation(bool shown);
    QWidget* invitation() const { return m_invitation; }

private:
    void follow();
    void showLoadFailure();

    ActivityModel& m_model;
    std::function<bool()> m_canLoad;
    ActivityHeaderWidget* m_header;
    ServerFailureWidget* m_failure;
    ActivityListWidget* m_list;
    KadenzoRefreshIndicator* m_refresh;
    QWidget* m_invitation = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

} // namespace kadenzo

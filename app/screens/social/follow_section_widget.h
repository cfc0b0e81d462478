#pragma once

#include "models/classes/profile_list.h"

#include <QHash>
#include <QWidget>

#include <functional>

namespace kadenzo
{

class FollowItemWidget;
class FollowModel;
class LazyRowColumn;
class PressableText;
class ScreenFactory;
class StyledLabel;

// A heading over rows of people, with an optional "See All" under them.
// Only the rows in and near the view of the scroll area exist; they are
// made as they scroll into view. Showing the list again keeps the rows of
// the people still in view (updated, moved to their places) and makes rows
// only for others, so a notification of the model costs no rebuild. UI
// thread.
class FollowSectionWidget : public QWidget
{
    Q_OBJECT
public:
    FollowSectionWidget(FollowModel& model, ScreenFactory& screens, bool isRequest,
                        QWidget* parent = nullptr);

    // Shows `heading` over one row per user, in order; `seeAll` (when set)
    // shows the "See All" button under them, running it when pressed.
    void show(const QString& heading, const QList<ProfileRef>& users, std::function<void()> seeAll = {});

    QString heading() const;
    // The people listed, in order.
    const QList<ProfileRef>& users() const { return m_users; }
    // The rows made now (those in and near the view), in order.
    QList<FollowItemWidget*> rows() const;
    // Null while hidden.
    PressableText* seeAllButton() const;
    // Rows made since the section was built.
    int rowsMade() const { return m_rowsMade; }
    LazyRowColumn* column() const { return m_column; }

private:
    QWidget* makeRow(qsizetype index, QWidget* parent);

    FollowModel& m_model;
    ScreenFactory& m_screens;
    bool m_isRequest;
    StyledLabel* m_heading;
    LazyRowColumn* m_column;
    PressableText* m_seeAll;
    std::function<void()> m_onSeeAll;
    QList<ProfileRef> m_users;
    // Rows taken back from the column and not placed again yet (hidden), by
    // person; they serve again when their people come into view.
    QHash<const ProfileUser*, FollowItemWidget*> m_spare;
    int m_rowsMade = 0;
};

} // namespace kadenzo

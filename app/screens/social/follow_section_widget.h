#pragma once

#include "models/classes/profile_list.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace kadenzo
{

class FollowItemWidget;
class FollowModel;
class PressableText;
class StyledLabel;

// A heading over rows of people, with an optional "See All" under them.
// Rows are kept per record: showing the list again updates the rows of the
// people still in it, moves them into order and makes rows only for new
// people, so a notification of the model costs no rebuild. UI thread.
class FollowSectionWidget : public QWidget
{
    Q_OBJECT
public:
    FollowSectionWidget(FollowModel& model, bool isRequest, QWidget* parent = nullptr);

    // Shows `heading` over one row per user, in order; `seeAll` (when set)
    // shows the "See All" button under them, running it when pressed.
    void show(const QString& heading, const QList<ProfileRef>& users, std::function<void()> seeAll = {});

    QString heading() const;
    QList<FollowItemWidget*> rows() const;
    // Null while hidden.
    PressableText* seeAllButton() const;
    // Rows made since the section was built.
    int rowsMade() const { return m_rowsMade; }

private:
    FollowModel& m_model;
    bool m_isRequest;
    StyledLabel* m_heading;
    QVBoxLayout* m_rows;
    PressableText* m_seeAll;
    std::function<void()> m_onSeeAll;
    QHash<const ProfileUser*, FollowItemWidget*> m_byUser;
    QList<FollowItemWidget*> m_order;
    int m_rowsMade = 0;
};

} // namespace kadenzo

#pragma once

#include "models/classes/profile_list.h"
#include "screens/social/profile_achievement_type.h"

#include <QWidget>

class QScrollArea;

namespace kadenzo
{

class Clock;
class CourseModel;
class KadenzoSegmentedControl;
class PageScaffold;
class ProfileAchievementCourseWidget;

// A profile's achievements page: the three kinds as tabs over the courses'
// rewards of the chosen kind. Choosing a tab shows that kind from the top.
// UI thread.
class ProfileAchievementScreen : public QWidget
{
    Q_OBJECT
public:
    // `courses` defaults to the app's course model.
    explicit ProfileAchievementScreen(ProfileRef user, CourseModel* courses = nullptr, Clock* clock = nullptr,
                                      QWidget* parent = nullptr);

    ProfileAchievementType selectedType() const;
    void selectType(ProfileAchievementType type);

    KadenzoSegmentedControl* tabs() const { return m_tabs; }
    ProfileAchievementCourseWidget* courses() const { return m_courses; }
    QScrollArea* scrollArea() const { return m_scroll; }
    PageScaffold* scaffold() const { return m_scaffold; }

private:
    KadenzoSegmentedControl* m_tabs;
    QScrollArea* m_scroll;
    ProfileAchievementCourseWidget* m_courses;
    PageScaffold* m_scaffold;
};

} // namespace kadenzo

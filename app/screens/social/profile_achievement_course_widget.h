#pragma once

#include "models/classes/profile_list.h"
#include "screens/social/profile_achievement_type.h"

#include <QWidget>

class QVBoxLayout;

namespace kadenzo
{

class Clock;
class CourseModel;

// A profile's rewards per course for one kind: one card per course, in the
// order given. On the tension-rod tab the chapters with basic rods, on the
// drum-head tab the grid of earned heads, on the drum-key tab the keys (a
// course with all three framed in gold). The per-course list is fetched once
// per user record and kept on it (CourseModel::profileAchievementsOf); while
// it is on its way a spinner shows, and a rebuild or another widget of the
// same record then waits for the same answer instead of asking again.
// After a failure the next build asks again. UI thread.
class ProfileAchievementCourseWidget : public QWidget
{
    Q_OBJECT
public:
    ProfileAchievementCourseWidget(ProfileRef user, ProfileAchievementType type, CourseModel* courses,
                                   Clock* clock = nullptr, QWidget* parent = nullptr);

    ProfileAchievementType type() const { return m_type; }
    // Shows `type`, asking for the list again when it is not there.
    void setType(ProfileAchievementType type);
    // The course cards shown (none while loading).
    QList<QWidget*> cards() const { return m_cards; }
    bool isLoading() const { return m_loading; }

    static const QColor kGold;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void showCourses();
    QWidget* courseCard(const ProfileCourseAchievements& course, double width);

    ProfileRef m_user;
    ProfileAchievementType m_type;
    CourseModel* m_courses;
    Clock& m_clock;
    QVBoxLayout* m_column;
    QList<QWidget*> m_cards;
    QWidget* m_spinner = nullptr;
    bool m_loading = false;
    int m_shownWidth = -1;
};

} // namespace kadenzo

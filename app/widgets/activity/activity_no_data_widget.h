#pragma once

#include "models/database/course.h"
#include "models/enums/activity_type.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

namespace kadenzo
{

class ActivityCourseCard;
class CourseModel;
class StyledLabel;

// The activity statistics of an interval without play: the no-data
// picture, the title and text of today ("It's not too late ...") or of a
// day gone by, and the course the course model's list suggests
// (activitySuggestedCourse), rebuilt when the list changes. UI thread.
class ActivityNoDataWidget : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kPicture = QStringLiteral("assets/images/activity/no-data.png");

    // `courses` may be null (no suggestion); `openCourse` runs when the card is clicked.
    ActivityNoDataWidget(ActivityNoDataType type, std::optional<std::int64_t> lastPlayedCourseId,
                         CourseModel* courses, std::function<void(const Course&)> openCourse,
                         QWidget* parent = nullptr);
    ~ActivityNoDataWidget() override;

    StyledLabel* title() const { return m_title; }
    StyledLabel* description() const { return m_description; }
    // Null without a suggestion.
    ActivityCourseCard* courseCard() const { return m_card; }

private:
    void suggest();

    std::optional<std::int64_t> m_lastPlayed;
    CourseModel* m_courses;
    std::function<void(const Course&)> m_openCourse;
    StyledLabel* m_title;
    StyledLabel* m_description;
    ActivityCourseCard* m_card = nullptr;
};

} // namespace kadenzo

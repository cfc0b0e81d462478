#pragma once

#include "models/database/course.h"
#include "models/enums/activity_type.h"
#include "widgets/courses/course_card.h"

#include <QWidget>

#include <cstdint>
#include <optional>

namespace kadenzo
{

class CourseContent;
class CourseModel;
class StyledLabel;

// The activity statistics of an interval without play: the no-data
// picture, the title and text of today ("It's not too late ...") or of a
// day gone by, and the course the course model's list suggests
// (activitySuggestedCourse) as the courses list's card, rebuilt when the
// list changes; a click opens the course as on the courses tab. UI thread.
class ActivityNoDataWidget : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kPicture = QStringLiteral("assets/images/activity/no-data.png");

    // `courses` may be null (no suggestion); `content` and `coursePage` are
    // what the card reads and the page it opens.
    ActivityNoDataWidget(ActivityNoDataType type, std::optional<std::int64_t> lastPlayedCourseId,
                         CourseModel* courses, CourseContent* content, CourseCard::PageFactory coursePage,
                         QWidget* parent = nullptr);
    ~ActivityNoDataWidget() override;

    StyledLabel* title() const { return m_title; }
    StyledLabel* description() const { return m_description; }
    // Null without a suggestion.
    CourseCard* courseCard() const { return m_card; }

private:
    void suggest();

    std::optional<std::int64_t> m_lastPlayed;
    CourseModel* m_courses;
    CourseContent* m_content;
    CourseCard::PageFactory m_coursePage;
    StyledLabel* m_title;
    StyledLabel* m_description;
    CourseCard* m_card = nullptr;
};

} // namespace kadenzo

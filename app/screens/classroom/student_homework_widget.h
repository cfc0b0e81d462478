#pragma once

#include "models/responses/classroom_responses.h"

#include <QFuture>
#include <QWidget>

#include <functional>

namespace kadenzo
{

class CourseContent;
class ModelRegistry;
class ScreenFactory;

// The homework card of the teacher's student page: each assignment of the
// student's active homework with the student's activity on it, or "No
// assignments played in the last 7 days". A tap loads the enrolment's
// homework, opens the homework page, and once it has closed empties the
// homework model and runs `onClosed` (where the student page reloads the
// enrolment). UI thread.
class StudentHomeworkWidget : public QWidget
{
    Q_OBJECT
public:
    // `content`: what the homework's chapters open with (null: nothing opens).
    StudentHomeworkWidget(ModelRegistry& models, ScreenFactory& screens, CourseContent* content,
                          DetailedStudentEnrollmentResponse enrollment,
                          std::function<QFuture<void>()> onClosed, QWidget* parent = nullptr);

    void setEnrollment(DetailedStudentEnrollmentResponse enrollment);
    // Opens the homework page as a tap does.
    void open();

    static constexpr const char* kChevron = "assets/images/highway/chevron.png";

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void rebuild();

    ModelRegistry& m_models;
    ScreenFactory& m_screens;
    CourseContent* m_content;
    DetailedStudentEnrollmentResponse m_enrollment;
    std::function<QFuture<void>()> m_onClosed;
    QWidget* m_items;
};

} // namespace kadenzo

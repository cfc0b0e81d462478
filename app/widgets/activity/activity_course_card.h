#pragma once

#include "models/database/course.h"

#include <QWidget>

#include <functional>

namespace kadenzo
{

class StyledLabel;

// The course the activity's empty state suggests: a white card with the
// course's title, its summary and its chapter count that opens the course
// when clicked (or on Enter or Space when focused). UI thread.
class ActivityCourseCard : public QWidget
{
    Q_OBJECT

public:
    ActivityCourseCard(const Course& course, std::function<void(const Course&)> open,
                       QWidget* parent = nullptr);

    const Course& course() const { return m_course; }
    StyledLabel* title() const { return m_title; }
    void press();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Course m_course;
    std::function<void(const Course&)> m_open;
    StyledLabel* m_title;
};

} // namespace kadenzo

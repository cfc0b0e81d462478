#pragma once

#include "models/responses/classroom_responses.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace kadenzo
{

class CourseContent;
class CourseModel;
class HomeworkModel;
class ScreenFactory;

// The assignments of one homework of the homework model, one white card
// each, rebuilt on every change of the model. While the homework is active
// each card has a button: the teacher's remove button (no confirmation), or
// the student's play button, which opens the course page on the
// assignment's chapter and level from what `content` reads (without it the
// button opens nothing). Nothing shows while the homework is not in
// the model's list. UI thread.
class ActiveHomeworkAssignmentsWidget : public QWidget
{
    Q_OBJECT
public:
    ActiveHomeworkAssignmentsWidget(HomeworkModel& homework, CourseModel* courses, CourseContent* content,
                                    std::int64_t homeworkId, bool canEdit, ScreenFactory& screens,
                                    QWidget* parent = nullptr);

    // The card of assignment `index` and its button (null without one).
    QWidget* card(int index) const;
    QWidget* button(int index) const;
    int cardCount() const { return m_cards.size(); }

    // Opens the chapter of `assignment` as the play button does.
    void play(const HomeworkAssignmentResponse& assignment);

    static constexpr const char* kRemoveButton = "assets/images/learn/remove-button.png";
    static constexpr const char* kPlayButton = "assets/images/learn/play-homework-button.png";

private:
    void rebuild();

    HomeworkModel& m_homework;
    QPointer<CourseModel> m_courses;
    CourseContent* m_content;
    std::int64_t m_homeworkId;
    bool m_canEdit;
    ScreenFactory& m_screens;
    QList<QWidget*> m_cards;
    QList<QWidget*> m_buttons;
};

} // namespace kadenzo

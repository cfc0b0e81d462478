#pragma once

#include "models/responses/classroom_responses.h"

#include <QHash>
#include <QPair>
#include <QWidget>

#include <functional>

namespace kadenzo
{

class ChapterAssignmentWidget;
class DisclosureIcon;
class HomeworkModel;
class RoundedBox;
class SkillTagFilterModel;
class StackColumn;

// One course of the picker as a white card: a header with the name, a small
// blue square while any of its chapter parts is chosen, and the disclosure
// arrow, which opens and closes the course's chapters (by level). Given
// another course (another name and level) at its place, it closes. Given
// the area that can be seen (in a widget's coordinates), it shows only the
// chapters that reach into it. UI thread.
class CourseAssignmentWidget : public QWidget
{
    Q_OBJECT
public:
    using ShownArea = std::function<QRect(const QWidget*)>;

    CourseAssignmentWidget(HomeworkModel& homework, SkillTagFilterModel& tags,
                           CourseAssignmentResponse course, ShownArea shownArea = {},
                           QWidget* parent = nullptr);

    void setCourse(CourseAssignmentResponse course);
    const CourseAssignmentResponse& course() const { return m_course; }
    QString courseKey() const { return m_courseKey; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    bool isMarked() const { return m_marked; }
    QWidget* headerButton() const { return m_header; }
    QList<ChapterAssignmentWidget*> chapters() const { return m_chapters; }
    // The area that can be seen moved: shows and hides the chapters again.
    void updateShown();

    static QString keyOf(const CourseAssignmentResponse& course);

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void updateMark();
    void rebuildChapters();
    void dropChapters();

    HomeworkModel& m_homework;
    SkillTagFilterModel& m_tags;
    CourseAssignmentResponse m_course;
    QString m_courseKey;
    bool m_expanded = false;
    bool m_marked = false;
    QWidget* m_header;
    RoundedBox* m_mark;
    DisclosureIcon* m_icon;
    StackColumn* m_chapterBox;
    // The chapters shown, in order.
    QList<ChapterAssignmentWidget*> m_chapters;
    // Every chapter box of this course made so far, by course and chapter
    // id; a tag change shows and hides them instead of making new ones.
    QHash<QPair<std::int64_t, std::int64_t>, ChapterAssignmentWidget*> m_chapterBoxes;
};

} // namespace kadenzo

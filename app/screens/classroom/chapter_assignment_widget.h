#pragma once

#include "models/responses/classroom_responses.h"

#include <QWidget>

namespace kadenzo
{

class ChapterPartAssignmentWidget;
class DisclosureIcon;
class HomeworkAssignmentWidget;
class HomeworkModel;
class SkillTagFilterModel;

// One chapter of the picker: a header (cover, song title, "Rock - Ch. 3",
// marked while any of its levels is chosen, and the disclosure arrow) that
// opens and closes the chapter's check items, one per level it has. Starts
// closed. UI thread.
class ChapterAssignmentWidget : public QWidget
{
    Q_OBJECT
public:
    ChapterAssignmentWidget(HomeworkModel& homework, SkillTagFilterModel& tags,
                            ChapterAssignmentResponse chapter, QString courseName, QWidget* parent = nullptr);

    const ChapterAssignmentResponse& chapter() const { return m_chapter; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QWidget* headerButton() const { return m_header; }
    HomeworkAssignmentWidget* row() const { return m_row; }
    QList<ChapterPartAssignmentWidget*> parts() const { return m_parts; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateMark();

    HomeworkModel& m_homework;
    SkillTagFilterModel& m_tags;
    ChapterAssignmentResponse m_chapter;
    QString m_courseName;
    bool m_expanded = false;
    QWidget* m_header;
    HomeworkAssignmentWidget* m_row;
    DisclosureIcon* m_icon;
    QWidget* m_partBox;
    QList<ChapterPartAssignmentWidget*> m_parts;
};

} // namespace kadenzo

#pragma once

#include "models/responses/classroom_responses.h"
#include "widgets/buttons/tap_gesture.h"

#include <QWidget>

namespace kadenzo
{

class ChapterPartAssignmentWidget;
class DisclosureIcon;
class HomeworkAssignmentWidget;
class HomeworkModel;
class SkillTagFilterModel;
class StackColumn;

// One chapter of the picker: a header (cover, song title, "Rock - Ch. 3",
// marked while any of its levels is chosen, and the disclosure arrow) that
// opens and closes the chapter's check items, one per level it has. Starts
// closed. Its pieces are placed by hand, without layouts, so that showing
// or hiding it (a tag change) touches few widgets. UI thread.
class ChapterAssignmentWidget : public QWidget
{
    Q_OBJECT
public:
    ChapterAssignmentWidget(HomeworkModel& homework, SkillTagFilterModel& tags,
                            ChapterAssignmentResponse chapter, QString courseName, QWidget* parent = nullptr);

    const ChapterAssignmentResponse& chapter() const { return m_chapter; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // Closed at once, as a new box would start (for a box given another place).
    void collapseNow();
    // The header's area, which opens and closes the box on a tap.
    QRect headerRect() const;
    HomeworkAssignmentWidget* row() const { return m_row; }
    QList<ChapterPartAssignmentWidget*> parts() const { return m_parts; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void updateMark();
    void place();

    HomeworkModel& m_homework;
    SkillTagFilterModel& m_tags;
    ChapterAssignmentResponse m_chapter;
    QString m_courseName;
    bool m_expanded = false;
    HomeworkAssignmentWidget* m_row;
    DisclosureIcon* m_icon;
    StackColumn* m_partBox;
    QList<ChapterPartAssignmentWidget*> m_parts;
    TapGesture m_tap;
};

} // namespace kadenzo

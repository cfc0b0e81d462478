#pragma once

#include "models/enums/chapter_level.h"
#include "models/responses/classroom_responses.h"
#include "models/state/skill_tag_filter_model.h"
#include "widgets/classroom/check_item_row.h"
#include "widgets/classroom/stack_column.h"

namespace kadenzo
{

class ChipWrap;
class HomeworkModel;
class VolantixFilterChip;

// One level of a chapter as a check item: the check image (on while the
// chapter part is in the current homework) and the level's name; a tap adds
// or removes the part at once, and shows the limit dialog when the homework
// is full. Below it the level's skill tags as read-only chips, selected when
// the tag is in the filter's selection. Shows nothing for a level the
// chapter lacks. A toggle only repaints the check row. UI thread.
class ChapterPartAssignmentWidget : public StackColumn
{
    Q_OBJECT
public:
    ChapterPartAssignmentWidget(HomeworkModel& homework, SkillTagFilterModel& tags, QString courseName,
                                ChapterAssignmentResponse chapter, ChapterLevel level,
                                QWidget* parent = nullptr);

    bool isChecked() const { return m_checked; }
    QWidget* checkButton() const { return m_button; }
    QList<VolantixFilterChip*> chips() const { return m_chips; }
    void toggle();

    static constexpr const char* kCheckOn = "assets/images/account/check-button-on.png";
    static constexpr const char* kCheckOff = "assets/images/account/check-button-off.png";

private:
    void updateCheck();
    void rebuildChips();

    HomeworkModel& m_homework;
    SkillTagFilterModel& m_tags;
    QString m_courseName;
    ChapterAssignmentResponse m_chapter;
    ChapterLevel m_level;
    bool m_checked = false;
    CheckItemRow* m_button = nullptr;
    ChipWrap* m_chipBox = nullptr;
    QList<VolantixFilterChip*> m_chips;
    QList<SkillTagFilterModel::Tag> m_chipTags;
};

} // namespace kadenzo

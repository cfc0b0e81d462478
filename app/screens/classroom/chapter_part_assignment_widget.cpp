/*
 * Shows one level of a chapter as a check row with tag chips and keeps both in step with two
 * models. A tap changes only the homework model, whose signal then leads to updateCheck(). The tag
 * model's signal leads to rebuildChips(), which reuses the chips while the level's tags stay the
 * same. m_chips and m_chipTags match index by index and must be filled together.
 */
#include "screens/classroom/chapter_part_assignment_widget.h"

#include "models/classes/assignment_catalogue.h"
#include "models/state/homework_model.h"
#include "models/state/skill_tag_filter_model.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/volantix_filter_chip.h"
#include "widgets/classroom/assignment_limit_dialog.h"
#include "widgets/classroom/check_item_row.h"
#include "widgets/classroom/chip_wrap.h"

namespace kadenzo
{

ChapterPartAssignmentWidget::ChapterPartAssignmentWidget(HomeworkModel& homework, SkillTagFilterModel& tags,
                                                         QString courseName,
                                                         ChapterAssignmentResponse chapter,
                                                         ChapterLevel level, QWidget* parent)
    : StackColumn(parent), m_homework(homework), m_tags(tags), m_courseName(std::move(courseName)),
      m_chapter(std::move(chapter)), m_level(level)
{
    setObjectName(QStringLiteral("chapterPart") + AssignmentCatalogue::levelLabel(level));
    // Returning here leaves the row and the chip box null and connects nothing, so the two update
    // methods never run for a missing level.
    if (!AssignmentCatalogue::partId(m_chapter, m_level))
    {
        hide();
        return;
    }
    setMargins(QMargins(0, 4, 0, 4));
    setSpacing(8);
    m_button = new CheckItemRow(
        AssignmentCatalogue::levelLabel(m_level), QString::fromLatin1(kCheckOn),
        QString::fromLatin1(kCheckOff), [this] { toggle(); }, this);
    m_button->setObjectName(QStringLiteral("checkItem"));
    m_chipBox = new ChipWrap(this);
    m_chipBox->hide();
    addWidget(m_button);

    connect(&m_homework, &HomeworkModel::changed, this, &ChapterPartAssignmentWidget::updateCheck);
    connect(&m_tags, &SkillTagFilterModel::changed, this, &ChapterPartAssignmentWidget::rebuildChips);
    // Both models may already hold data, so the first state is read without waiting for a signal.
    updateCheck();
    rebuildChips();
}

void ChapterPartAssignmentWidget::toggle()
{
    const HomeworkAssignmentResponse assignment =
        AssignmentCatalogue::assignmentFor(m_courseName, m_chapter, m_level);
    // After a refusal the check needs no undoing, since it was not touched before the answer.
    if (!m_homework.toggleAssignmentToActiveHomework(assignment))
    {
        AssignmentLimitDialog::show(this);
    }
}

void ChapterPartAssignmentWidget::updateCheck()
{
    const std::optional<std::int64_t> id = AssignmentCatalogue::partId(m_chapter, m_level);
    // With no chosen ids at all, the level counts as unchecked.
    const bool checked =
        id && m_homework.chosenChapterPartIds() && m_homework.chosenChapterPartIds()->contains(*id);
    m_checked = checked;
    m_button->setChecked(checked);
}

void ChapterPartAssignmentWidget::rebuildChips()
{
    // The level's tags in the order of all tags. Mostly only the selection
    // changed: that is seen without building the list again.
    const QList<std::int64_t>& ids = AssignmentCatalogue::tagIds(m_chapter, m_level);
    const std::optional<QList<SkillTagFilterModel::Tag>>& all = m_tags.allTags();
    qsizetype matched = 0;
    bool same = true;
    if (all)
    {
        for (const SkillTagFilterModel::Tag& tag : *all)
        {
            if (ids.contains(tag->id))
            {
                // `matched` is both the count so far and the index to compare with. If all tags
                // are A, B, C, D and the level has B and D, then B is compared with chip 0 and D
                // with chip 1. The size test keeps an added tag from reading past the end.
                same = same && matched < m_chipTags.size() && m_chipTags[matched] == tag;
                ++matched;
            }
        }
    }
    // The count catches tags dropped from the end: with chips B and D and only B found, `same` is
    // still true but 1 is not 2.
    if (same && matched == m_chipTags.size())
    {
        for (int i = 0; i < m_chips.size(); ++i)
        {
            m_chips[i]->setSelected(m_tags.isSelected(m_chipTags[i]));
        }
        return;
    }
    QList<SkillTagFilterModel::Tag> wanted;
    for (const SkillTagFilterModel::Tag& tag : all.value_or(QList<SkillTagFilterModel::Tag>()))
    {
        if (ids.contains(tag->id))
        {
            wanted.append(tag);
        }
    }
    m_chipTags = wanted;
    m_chips.clear();
    QList<QWidget*> chips;
    for (const SkillTagFilterModel::Tag& tag : std::as_const(m_chipTags))
    {
        auto* chip = new VolantixFilterChip(m_tags.isSelected(tag), *tag);
        // The box takes plain widgets, while m_chips keeps the chip type for later setSelected()
        // calls.
        chips.append(chip);
        m_chips.append(chip);
    }
    m_chipBox->setChips(chips);
    // Without chips the box is left out of the column, so no empty item stands below the row.
    setWidgets(m_chips.isEmpty() ? QList<QWidget*>{m_button} : QList<QWidget*>{m_button, m_chipBox});
}

} // namespace kadenzo

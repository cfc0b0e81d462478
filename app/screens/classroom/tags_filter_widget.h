#pragma once

#include "models/enums/skill_tag_type.h"

#include <QWidget>

namespace kadenzo
{

class ChipWrap;
class PressableText;
class SkillTagFilterModel;
class VolantixFilterChip;

// The grooves or the fills of the skill-tag filter as a card: the heading,
// "Clear All" and a chip per tag (by name) that selects or deselects it.
// Rebuilt on every change of the filter. UI thread.
class TagsFilterWidget : public QWidget
{
    Q_OBJECT
public:
    TagsFilterWidget(SkillTagFilterModel& tags, SkillTagType type, QWidget* parent = nullptr);

    PressableText* clearButton() const { return m_clear; }
    QList<VolantixFilterChip*> chips() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    SkillTagFilterModel& m_tags;
    SkillTagType m_type;
    PressableText* m_clear;
    ChipWrap* m_wrap;
};

} // namespace kadenzo

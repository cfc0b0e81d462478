#pragma once

#include <QWidget>

namespace kadenzo
{

class PageScaffold;
class SkillTagFilterModel;
class TagsFilterWidget;

// The skill-tag page of the assignment picker: "Tags" with a close item,
// the grooves and the fills. Changes apply at once. UI thread.
class TagsFilterScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TagsFilterScreen(SkillTagFilterModel& tags, QWidget* parent = nullptr);

    PageScaffold* scaffold() const { return m_scaffold; }
    TagsFilterWidget* grooves() const { return m_grooves; }
    TagsFilterWidget* fills() const { return m_fills; }

private:
    PageScaffold* m_scaffold;
    TagsFilterWidget* m_grooves;
    TagsFilterWidget* m_fills;
};

} // namespace kadenzo

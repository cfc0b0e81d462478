#pragma once

#include "models/enums/skill_tag_type.h"
#include "models/responses/skill_tag_response.h"
#include "models/state/state_model.h"

#include <QList>

#include <memory>
#include <optional>

namespace kadenzo
{

class CoursesApiService;

// The skill-tag filter of the homework screens: the server's catalogue of
// skill tags sorted by name, and the tags the teacher selected. A tag is one
// record: two records are the same tag only when they are the same record,
// so the selection holds records, never ids. UI thread only.
class SkillTagFilterModel : public StateModel
{
public:
    using Tag = std::shared_ptr<const SkillTagResponse>;

    // Fetches through `api` (none: the catalogue stays unknown).
    explicit SkillTagFilterModel(CoursesApiService* api);
    ~SkillTagFilterModel() override;

    // Asks the server for the catalogue and returns at once. Its answer,
    // sorted by name in code-unit order (capitals first), replaces `allTags`
    // and notifies, also after a reset; a failed request changes nothing.
    void fetchAllSkillTags();
    // Back to empty, without notification; a fetch in flight still lands.
    void reset();

    // None until the catalogue has come.
    const std::optional<QList<Tag>>& allTags() const { return m_allTags; }
    QList<Tag> grooves() const { return tagsWithType(SkillTagType::groove); }
    QList<Tag> fills() const { return tagsWithType(SkillTagType::fill); }
    // The catalogue's tags of `type` in catalogue order; empty without one.
    QList<Tag> tagsWithType(SkillTagType type) const;

    // The selection in the order the tags were selected.
    const QList<Tag>& selectedTags() const { return m_selectedTags; }
    QList<Tag> selectedTagsWithType(SkillTagType type) const;
    bool isSelected(const Tag& tag) const { return m_selectedTags.contains(tag); }
    // Adds `tag` (once) or removes it; notifies either way.
    void updateSelection(const Tag& tag, bool selected);
    // Drops the selected tags of `type`; notifies.
    void clearTags(SkillTagType type);

private:
    CoursesApiService* m_api;
    QList<Tag> m_selectedTags;
    std::optional<QList<Tag>> m_allTags;
};

} // namespace kadenzo

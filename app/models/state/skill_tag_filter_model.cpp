/*
 * Fetches the skill tags, sorts them by name and filters them by type, next to a separate list of
 * the selected ones. Both lists hold shared pointers, which compare by address, so a tag counts as
 * selected only through a pointer to the very same record. Each fetch wraps the answer in new
 * records and replaces the catalogue, while the selection stays as it was.
 */
#include "models/state/skill_tag_filter_model.h"

#include "services/api/courses_api_service.h"
#include "services/async_helpers.h"

#include <algorithm>

namespace kadenzo
{

SkillTagFilterModel::SkillTagFilterModel(CoursesApiService* api) : m_api(api) {}

SkillTagFilterModel::~SkillTagFilterModel() = default;

void SkillTagFilterModel::fetchAllSkillTags()
{
    if (!m_api)
    {
        return;
    }
    whenFinished(
        this, m_api->getAllSkillTags(),
        [this](const QList<SkillTagResponse>& tags)
        {
            QList<Tag> sorted;
            sorted.reserve(tags.size());
            for (const SkillTagResponse& tag : tags)
            {
                sorted.append(std::make_shared<const SkillTagResponse>(tag));
            }
            // Being stable, the sort leaves tags of equal name in the order the server sent them.
            // "Zebra" goes before "apple", as Z (90) is below a (97).
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const Tag& a, const Tag& b)
                             { return QString::compare(a->name, b->name, Qt::CaseSensitive) < 0; });
            m_allTags = std::move(sorted);
            notifyListeners();
        },
        [](std::exception_ptr) {});
}

void SkillTagFilterModel::reset()
{
    m_selectedTags = QList<Tag>();
    // The catalogue goes back to none, not to an empty list, so `allTags` still tells "not
    // fetched" from "the server has no tags".
    m_allTags.reset();
}

QList<SkillTagFilterModel::Tag> SkillTagFilterModel::tagsWithType(SkillTagType type) const
{
    QList<Tag> result;
    for (const Tag& tag : m_allTags.value_or(QList<Tag>()))
    {
        if (tag->type == type)
        {
            result.append(tag);
        }
    }
    return result;
}

QList<SkillTagFilterModel::Tag> SkillTagFilterModel::selectedTagsWithType(SkillTagType type) const
{
    QList<Tag> result;
    for (const Tag& tag : m_selectedTags)
    {
        if (tag->type == type)
        {
            result.append(tag);
        }
    }
    return result;
}

void SkillTagFilterModel::updateSelection(const Tag& tag, bool selected)
{
    if (selected)
    {
        // Null is refused here because the type filters dereference each selected tag.
        if (tag && !m_selectedTags.contains(tag))
        {
            m_selectedTags.append(tag);
        }
    }
    else
    {
        m_selectedTags.removeAll(tag);
    }
    notifyListeners();
}

void SkillTagFilterModel::clearTags(SkillTagType type)
{
    m_selectedTags.removeIf([type](const Tag& tag) { return tag->type == type; });
    notifyListeners();
}

} // namespace kadenzo

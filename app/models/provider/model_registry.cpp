/*
 * Builds type-erased models on demand and owns them until the registry goes. A lookup scans the
 * entries, runs the matching factory when no model is stored yet, keeps the result and notes its
 * type in the creation order. The destructor and the created check both work from that order. A
 * type without an entry here is passed on to the outer registry.
 */
#include "models/provider/model_registry.h"

#include <algorithm>

namespace kadenzo
{

ModelRegistry::ModelRegistry(ModelRegistry* outer) : m_outer(outer) {}

ModelRegistry::~ModelRegistry()
{
    // Later models may hold on to earlier ones: release in reverse order.
    for (auto it = m_creationOrder.rbegin(); it != m_creationOrder.rend(); ++it)
    {
        const std::type_index type = *it;
        // The search cannot miss: a type joins the creation order only through its own entry, and
        // entries are not removed.
        auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                  [type](const Entry& e) { return e.type == type; });
        entry->model.reset();
    }
}

std::vector<std::type_index> ModelRegistry::registeredTypes() const
{
    std::vector<std::type_index> types;
    types.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
    {
        types.push_back(entry.type);
    }
    return types;
}

void ModelRegistry::addFactory(std::type_index type, std::function<std::shared_ptr<void>()> factory)
{
    const bool known =
        std::any_of(m_entries.begin(), m_entries.end(), [type](const Entry& e) { return e.type == type; });
    if (!known)
    {
        m_entries.push_back(Entry{type, std::move(factory), nullptr});
    }
}

void* ModelRegistry::instance(std::type_index type)
{
    auto entry =
        std::find_if(m_entries.begin(), m_entries.end(), [type](const Entry& e) { return e.type == type; });
    if (entry == m_entries.end())
    {
        return m_outer ? m_outer->instance(type) : nullptr;
    }
    if (!entry->model)
    {
        // The factory may look up other models (and so grow nothing here:
        // entries are only added by provide()); keep the index, not the iterator.
        const auto index = std::size_t(entry - m_entries.begin());
        std::shared_ptr<void> model = m_entries[index].factory();
        if (!model)
        {
            // Nothing is stored for a null result, so the next lookup runs the factory again.
            return nullptr;
        }
        // If the factory's own lookups already stored a model of this type, that one stays, so
        // pointers to it remain valid and the type is listed once.
        if (!m_entries[index].model)
        {
            m_entries[index].model = std::move(model);
            m_creationOrder.push_back(type);
        }
        return m_entries[index].model.get();
    }
    return entry->model.get();
}

bool ModelRegistry::created(std::type_index type) const
{
    if (std::find(m_creationOrder.begin(), m_creationOrder.end(), type) != m_creationOrder.end())
    {
        return true;
    }
    return m_outer && m_outer->created(type);
}

} // namespace kadenzo

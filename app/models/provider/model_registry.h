#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace kadenzo
{

// The state models of the app, looked up by type.
//
// Each model type is registered once with a factory; the registration order
// is fixed and kept. A model is created on its first lookup from inside the
// UI tree (`get`) and then lives as long as the registry. Code outside the
// tree (native events, host calls) uses `find`, which yields nothing until
// the root UI exists, so such work is dropped while the app is still
// starting.
//
// A registry may be a nested scope of an outer one: a part of the UI that
// provides models of its own (the main layout's ActivityModel) holds such a
// scope; its lookups find its own models first and then those of the outer
// registry, while lookups on the outer registry never see the scope's.
// Used on the UI thread only.
class ModelRegistry
{
public:
    explicit ModelRegistry(ModelRegistry* outer = nullptr);
    ~ModelRegistry(); // destroys the models, the latest created first

    ModelRegistry(const ModelRegistry&) = delete;
    ModelRegistry& operator=(const ModelRegistry&) = delete;

    // Registers the factory of `T`. A type registered before keeps its first
    // factory: the first provider of a type wins, as in the UI tree.
    template <typename T> void provide(std::function<std::unique_ptr<T>()> factory)
    {
        addFactory(std::type_index(typeid(T)),
                   [factory = std::move(factory)]() -> std::shared_ptr<void>
                   {
                       std::unique_ptr<T> model = factory();
                       return std::shared_ptr<T>(std::move(model));
                   });
    }

    // Inside the UI tree: the model of type `T`, created on first use; null
    // when no factory of `T` is registered (or the factory gave none).
    template <typename T> T* get() { return static_cast<T*>(instance(std::type_index(typeid(T)))); }

    // Outside the UI tree: as `get`, but null until the root UI exists.
    template <typename T> T* find() { return rootUiExists() ? get<T>() : nullptr; }

    // Whether the model of `T` has been created (no creation here).
    template <typename T> bool isCreated() const { return created(std::type_index(typeid(T))); }

    // Set by the root view once it is built (and cleared if it goes); a
    // scope answers for its outermost registry.
    void setRootUiExists(bool exists) { m_rootUiExists = exists; }
    bool rootUiExists() const { return m_outer ? m_outer->rootUiExists() : m_rootUiExists; }
    ModelRegistry* outer() const { return m_outer; }

    // The registered types in registration order.
    std::vector<std::type_index> registeredTypes() const;

private:
    struct Entry
    {
        std::type_index type;
        std::function<std::shared_ptr<void>()> factory;
        std::shared_ptr<void> model;
    };

    void addFactory(std::type_index type, std::function<std::shared_ptr<void>()> factory);
    void* instance(std::type_index type);
    bool created(std::type_index type) const;

    ModelRegistry* m_outer = nullptr;
    std::vector<Entry> m_entries;
    std::vector<std::type_index> m_creationOrder;
    bool m_rootUiExists = false;
};

} // namespace kadenzo

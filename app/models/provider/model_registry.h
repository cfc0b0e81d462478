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
// starting. Used on the UI thread only.
class ModelRegistry
{
public:
    ModelRegistry();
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
    template <typename T> T* find() { return m_rootUiExists ? get<T>() : nullptr; }

    // Whether the model of `T` has been created (no creation here).
    template <typename T> bool isCreated() const { return created(std::type_index(typeid(T))); }

    // Set by the root view once it is built (and cleared if it goes).
    void setRootUiExists(bool exists) { m_rootUiExists = exists; }
    bool rootUiExists() const { return m_rootUiExists; }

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

    std::vector<Entry> m_entries;
    std::vector<std::type_index> m_creationOrder;
    bool m_rootUiExists = false;
};

// The registry of the process: created on first use, never destroyed.
ModelRegistry& models();

} // namespace kadenzo

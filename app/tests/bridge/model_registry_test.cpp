/*
 * Checks when a registry of models creates, shares and releases them. Two small model types write
 * to a common trail as they are destroyed, and a counter in the fixture tells how often the first
 * was made. get() stands for a lookup inside the tree and find() for one from outside, which also
 * needs the root UI to exist.
 */
#include "models/provider/model_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

namespace kadenzo
{
namespace
{

struct First
{
    explicit First(std::vector<std::string>* trail) : trail(trail) {}
    ~First() { trail->push_back("~First"); }
    std::vector<std::string>* trail;
};

struct Second
{
    explicit Second(std::vector<std::string>* trail) : trail(trail) {}
    ~Second() { trail->push_back("~Second"); }
    std::vector<std::string>* trail;
};

struct NeverProvided
{
};

class ModelRegistryTest : public testing::Test
{
protected:
    void provideBoth(ModelRegistry& registry)
    {
        registry.provide<First>(
            [this]()
            {
                ++firstCreations;
                return std::make_unique<First>(&trail);
            });
        registry.provide<Second>([this]() { return std::make_unique<Second>(&trail); });
    }

    // Belongs to the fixture, so it outlives the registries local to the tests, whose models write
    // to it while being destroyed.
    std::vector<std::string> trail;
    int firstCreations = 0;
};

TEST_F(ModelRegistryTest, InsideTheTreeAModelIsCreatedOnFirstLookupAndThenShared)
{
    ModelRegistry registry;
    provideBoth(registry);
    EXPECT_FALSE(registry.isCreated<First>());

    First* first = registry.get<First>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(registry.get<First>(), first);
    EXPECT_EQ(firstCreations, 1);
    // Creation goes by type: looking up the first model leaves the second uncreated.
    EXPECT_FALSE(registry.isCreated<Second>());
    EXPECT_EQ(registry.get<NeverProvided>(), nullptr);
}

TEST_F(ModelRegistryTest, FromOutsideTheTreeNothingIsFoundOrCreatedUntilTheRootUiExists)
{
    ModelRegistry registry;
    provideBoth(registry);

    EXPECT_EQ(registry.find<First>(), nullptr);
    // The failed lookup must not have created the model as a side effect either.
    EXPECT_FALSE(registry.isCreated<First>());

    registry.setRootUiExists(true);
    First* first = registry.find<First>();
    ASSERT_NE(first, nullptr);
    // Both kinds of lookup share one instance: what find() created, get() returns.
    EXPECT_EQ(registry.get<First>(), first);
    EXPECT_EQ(registry.find<NeverProvided>(), nullptr);
}

TEST_F(ModelRegistryTest, KeepsTheRegistrationOrderAndTheFirstProviderOfAType)
{
    ModelRegistry registry;
    provideBoth(registry);
    // This provider yields null, so the lookup at the end would fail if it had replaced the first
    // one.
    registry.provide<First>([]() { return std::unique_ptr<First>(); });

    EXPECT_EQ(registry.registeredTypes(), (std::vector<std::type_index>{std::type_index(typeid(First)),
                                                                        std::type_index(typeid(Second))}));
    EXPECT_NE(registry.get<First>(), nullptr);
}

TEST_F(ModelRegistryTest, ReleasesTheModelsLatestCreatedFirst)
{
    {
        ModelRegistry registry;
        provideBoth(registry);
        // Looked up in the reverse of the registration order, so that the trail shows release
        // following creation: First was created last and goes first.
        registry.get<Second>();
        registry.get<First>();
    }
    EXPECT_EQ(trail, (std::vector<std::string>{"~First", "~Second"}));
}

} // namespace
} // namespace kadenzo

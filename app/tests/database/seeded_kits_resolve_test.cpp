// Every sample that a seeded kit asks the native engine to load is one of the
// recordings embedded in the native library.
#include "audio/embedded_samples.h"
#include "database/database_fixture.h"
#include "support/kit_sample_names.h"

namespace kadenzo::test
{
namespace
{
class SeededKitsTest : public DatabaseFixture
{
protected:
    void SetUp() override { setup(); }
};

TEST_F(SeededKitsTest, EverySampleOfEveryKitIsEmbeddedInTheLibrary)
{
    const auto kits = kitSampleResourceNames(*m_handler);
    ASSERT_EQ(kits.size(), 5u);
    for (const auto& [kitId, names] : kits)
    {
        ASSERT_FALSE(names.empty()) << "kit " << kitId;
        for (const auto& name : names)
        {
            int size = 0;
            EXPECT_NE(findEmbeddedSample(name.c_str(), size), nullptr) << "kit " << kitId << ": " << name;
            EXPECT_GT(size, 0) << name;
        }
    }
}
} // namespace
} // namespace kadenzo::test

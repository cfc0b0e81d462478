// A value handed from one thread to another whole.
#include "audio/latest_value.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace kadenzo;

namespace
{
struct Pair
{
    long long start = 0, end = 1;
};
} // namespace

TEST(LatestValue, ReaderSeesTheLastWrittenValue)
{
    LatestValue<Pair> value;
    EXPECT_EQ(value.read().start, 0);
    value.write({5, 6});
    value.write({7, 8});
    EXPECT_EQ(value.read().start, 7);
    EXPECT_EQ(value.read().end, 8); // read again without a write: the same value
    value.write({9, 10});
    EXPECT_EQ(value.read().end, 10);
}

TEST(LatestValue, ReaderNeverSeesHalfOfTwoValuesWhileTheWriterRuns)
{
    LatestValue<Pair> value;
    std::atomic<bool> stop{false};
    std::thread writer(
        [&]
        {
            for (long long i = 1; !stop; ++i)
            {
                value.write({i, i + 1});
                // Lets the reader in now and then when both share one core.
                if (i % 64 == 0)
                    std::this_thread::yield();
            }
        });
    long long torn = 0, backwards = 0, last = 0, changes = 0, unchanged = 0;
    // Reads until the writer has been seen to move on many times. On a
    // single or busy core the two threads take turns rather than run
    // together: a reader that keeps seeing the same value yields, or it
    // would see a change only once per time slice.
    for (long long i = 0; changes < 10000 && i < 2000000000LL; ++i)
    {
        const auto pair = value.read();
        torn += pair.end != pair.start + 1 ? 1 : 0;
        backwards += pair.start < last ? 1 : 0;
        changes += pair.start != last ? 1 : 0;
        unchanged = pair.start != last ? 0 : unchanged + 1;
        last = pair.start;
        if (unchanged >= 1000)
        {
            std::this_thread::yield();
            unchanged = 0;
        }
    }
    stop = true;
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(changes, 10000);
}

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
                value.write({i, i + 1});
        });
    long long torn = 0, backwards = 0, last = 0, changes = 0;
    // Reads until the writer has been seen to move on many times.
    for (long long i = 0; changes < 10000 && i < 2000000000LL; ++i)
    {
        const auto pair = value.read();
        torn += pair.end != pair.start + 1 ? 1 : 0;
        backwards += pair.start < last ? 1 : 0;
        changes += pair.start != last ? 1 : 0;
        last = pair.start;
    }
    stop = true;
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(changes, 10000);
}

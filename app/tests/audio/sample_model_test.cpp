// The sample preview's state and its remaining time.
#include "models/state/sample_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

TEST(SampleModelTest, RemainingTimeIsCutToWholeSecondsAndNeverNegative)
{
    struct Case
    {
        double current;
        double duration;
        const char* text;
    };
    // The difference is cut, not rounded: 61.9 - 1.2 = 60.7 gives 60 s, "-01:00", and 0.9 s gives
    // zero. Minutes run on past 99 instead of turning into hours.
    const Case cases[] = {
        {0.0, 65.0, "-01:05"},    {0.0, 0.0, "-00:00"},     {1.2, 61.9, "-01:00"},
        {10.0, 10.9, "-00:00"},   {185.0, 180.0, "-00:00"}, // a song moved the position past the end
        {0.0, 6000.0, "-100:00"},
    };
    for (const Case& c : cases)
    {
        SampleModel model;
        model.timeUpdated({c.current, c.duration, 0.0, c.duration});
        EXPECT_EQ(model.timeRemainingFormatted(), QString::fromUtf8(c.text))
            << c.current << " " << c.duration;
    }
    // Before any report the text is the same as at the end.
    EXPECT_EQ(SampleModel().timeRemainingFormatted(), QStringLiteral("-00:00"));
}

TEST(SampleModelTest, LoadingPlayingAndEndingAPreview)
{
    SampleModel model;
    QSignalSpy changed(&model, &StateModel::changed);

    model.startLoading(7);
    EXPECT_EQ(model.loadingId(), 7);
    model.startPlaying(7);
    EXPECT_FALSE(model.loadingId());
    EXPECT_EQ(model.playingId(), 7);
    model.timeUpdated({3.0, 30.0, 0.0, 30.0});
    // One change for each of the three steps so far.
    EXPECT_EQ(changed.count(), 3);

    // The argument decides whether listeners hear of the end: false clears the preview silently.
    model.endPlaying(false);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(model.playingId());
    EXPECT_EQ(model.currentTime(), 0.0);
    EXPECT_EQ(model.duration(), 0.0);

    // Ending also drops a preview that was still loading; with true it notifies, so these two
    // calls bring the count to 5.
    model.startLoading(0);
    model.endPlaying(true);
    EXPECT_EQ(changed.count(), 5);
    EXPECT_FALSE(model.loadingId());
}

} // namespace
} // namespace kadenzo::test

// The texts and value mappings of the audio and volume settings.
#include "utils/geometry/step_slider_value.h"
#include "utils/geometry/volume_strip_values.h"
#include "utils/text/audio_settings_labels.h"
#include "utils/text/percent_format.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Builds the count part of an item from the number, so the expected texts below depend on this
// word and not on a translation.
const SamplesTitle kSamples = [](int count) { return QString::number(count) + QStringLiteral(" Samples"); };
const QString kDefault = QStringLiteral("Default");

TEST(AudioLabelsTest, BufferSizeItemsGiveTheRoundedDurationAtTheLabelRate)
{
    // The label rate follows from the rows: 441 samples last 10 ms, which is 44100 samples a
    // second. 512 / 44.1 is 11.6099…, written 11.61, while 256 / 44.1 is 5.804…, written 5.8
    // because trailing zeros are dropped. Only 512 carries the default word; the other items still
    // end with the space before it.
    const std::vector<std::pair<int, const char*>> cases{
        {512, "512 Samples (11.61 ms) Default"}, {256, "256 Samples (5.8 ms) "},
        {128, "128 Samples (2.9 ms) "},          {1024, "1024 Samples (23.22 ms) "},
        {441, "441 Samples (10 ms) "},           {32, "32 Samples (0.73 ms) "},
    };
    for (const auto& [size, text] : cases)
    {
        EXPECT_EQ(bufferSizeItemLabel(size, kSamples, kDefault), QString::fromUtf8(text)) << size;
    }
}

TEST(AudioLabelsTest, AChosenItemGivesTheSizeAtItsPosition)
{
    const QVector<int> sizes{128, 256, 512};
    const QStringList items = bufferSizeItemLabels(sizes, kSamples, kDefault);
    EXPECT_EQ(bufferSizeForItem(sizes, items, QStringLiteral("512 Samples (11.61 ms) Default")), 512);
    EXPECT_EQ(bufferSizeForItem(sizes, items, items[1]), 256);
    // A text that is not among the items gives no size at all, rather than a nearby or default
    // one.
    EXPECT_EQ(bufferSizeForItem(sizes, items, QStringLiteral("64 Samples")), std::nullopt);
}

TEST(AudioLabelsTest, LatencyIsPaddedWithNarrowNoBreakSpaces)
{
    // Digits and padding together fill three places: 5 gets two spaces, 20 gets one and 100 gets
    // none.
    const QChar narrow(0x202F);
    EXPECT_EQ(latencyDelayLabel(5), QString(narrow) + narrow + QStringLiteral("5 ms"));
    EXPECT_EQ(latencyDelayLabel(20), QString(narrow) + QStringLiteral("20 ms"));
    EXPECT_EQ(latencyDelayLabel(100), QStringLiteral("100 ms"));

    EXPECT_EQ(latencySliderValue(20), 0.2);
    // Neither a bare cut nor rounding meets all rows. 0.29 * 100 is 28.999999999999996 in doubles,
    // which a cut would turn into 28, and 0.999 would round up to 100 where 99 is expected.
    const std::vector<std::pair<double, int>> moves{
        {0.0, 0}, {0.29, 29}, {0.295, 29}, {0.999, 99}, {1.0, 100}};
    for (const auto& [value, milliseconds] : moves)
    {
        EXPECT_EQ(latencyDelayForSliderValue(value), milliseconds) << value;
    }
}

TEST(AudioLabelsTest, PercentagesFollowTheLanguagesPattern)
{
    // A no-break space differs from an ordinary one in a string comparison, so a pattern written
    // with a plain space would fail the German and Spanish rows.
    const QString noBreak(QChar(0x00A0));
    const std::vector<std::pair<const char*, QString>> cases{
        {"en_US", "50%"},
        {"ja_JP", "50%"},
        {"pt_BR", "50%"},
        {"de_DE", "50" + noBreak + "%"},
        {"es_ES", "50" + noBreak + "%"},
    };
    for (const auto& [locale, text] : cases)
    {
        EXPECT_EQ(formatPercent(0.5, QLocale(QString::fromLatin1(locale))), text) << locale;
    }
    EXPECT_EQ(formatPercent(0.0, QLocale(QStringLiteral("en_US"))), QStringLiteral("0%"));
    // The result is a whole percentage: 99.5 goes up to 100.
    EXPECT_EQ(formatPercent(0.995, QLocale(QStringLiteral("en_US"))), QStringLiteral("100%"));
}

TEST(AudioLabelsTest, VolumeStripsShowTwiceTheLevelAndNothingWhileMuted)
{
    // The guide channel on a fresh install: level 0.25, muted.
    EXPECT_EQ(volumeStripSliderValue(0.25, true), 0.0);
    EXPECT_EQ(volumeStripPercentFraction(0.25, true), 0.0);
    EXPECT_EQ(volumeStripSliderValue(0.25, false), 0.5);
    EXPECT_EQ(formatPercent(volumeStripPercentFraction(0.25, false), QLocale(QStringLiteral("de_DE"))),
              QStringLiteral("50\u00A0%"));
    EXPECT_EQ(volumeStripSliderValue(0.8, false), 1.0); // the slider stops at the top
    // The way back halves the slider value, 0.7 to 0.35. It cannot restore levels above 0.5, since
    // those all show as 1.0.
    EXPECT_EQ(volumeLevelForStripSlider(0.7), 0.35);
}

TEST(StepSliderValueTest, SnapsToTheClosestOfFourPositionsWithTiesGoingDown)
{
    // The positions are 0, 1/3, 2/3 and 1, so the ties lie at 1/6, 1/2 and 5/6. Each of them goes
    // to the lower neighbour: 0.5 gives 1/3, while 0.51 already gives 2/3.
    const std::vector<std::pair<double, double>> cases{
        {0.0, 0.0},       {0.1, 0.0},        {1.0 / 6.0, 0.0},       {0.2, 1.0 / 3.0},
        {0.5, 1.0 / 3.0}, {0.51, 2.0 / 3.0}, {5.0 / 6.0, 2.0 / 3.0}, {0.9, 1.0},
        {1.0, 1.0},
    };
    for (const auto& [x, position] : cases)
    {
        // The doubles are compared exactly, so snap() has to return the very value that 1.0 / 3.0
        // or 2.0 / 3.0 gives.
        EXPECT_EQ(StepSliderValue::snap(x), position) << x;
    }
}

TEST(StepSliderValueTest, ARebuildKeepsTheMovedPositionUnlessTheInitialValueChanges)
{
    StepSliderValue slider(0.0);
    EXPECT_EQ(slider.moveTo(0.7), 2.0 / 3.0);
    // The same initial value as at construction stands for a rebuild and leaves the move to 2/3
    // alone. The 1.0 further down differs from it and so replaces the moved position.
    slider.setInitialValue(0.0);
    EXPECT_EQ(slider.value(), 2.0 / 3.0);
    slider.setInitialValue(1.0);
    EXPECT_EQ(slider.value(), 1.0);
}

} // namespace
} // namespace kadenzo::test

// The checks on a captured output, against a capture whose peaks the test
// writes.
#include "output_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace kadenzo::test
{
namespace
{

class FakeCapture : public OutputCapture
{
public:
    explicit FakeCapture(std::vector<float> peaks) : m_peaks(std::move(peaks)) {}
    double periodSeconds() const override { return 0.01; }
    std::size_t periods() const override { return m_peaks.size(); }
    float periodPeak(std::size_t index) const override { return m_peaks.at(index); }

private:
    std::vector<float> m_peaks;
};

TEST(OutputCaptureTest, QuietNeedsTheWholeWindowCapturedAndUnderTheLevel)
{
    struct Case
    {
        std::vector<float> peaks;
        bool quiet;
    };
    const std::vector<Case> cases{
        {{}, false},                         // nothing captured yet
        {{0.0f, 0.0f}, false},               // shorter than the window
        {{0.5f, 0.0f, 0.0f, 0.005f}, true},  // loud only before the window
        {{0.0f, 0.0f, 0.02f, 0.0f}, false},  // a period over the level
        {{0.0f, 0.01f, 0.01f, 0.01f}, true}, // at the level counts as quiet
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(quietFor(FakeCapture(c.peaks), 0.03, 0.01f), c.quiet) << c.peaks.size();
    }
}

TEST(OutputCaptureTest, HeardLooksOnlyInsideItsWindow)
{
    const FakeCapture capture({0.0f, 0.3f, 0.0f, 0.0f, 0.0f, 0.2f});
    EXPECT_TRUE(heardWithin(capture, 0, 0.02, 0.01f));
    EXPECT_FALSE(heardWithin(capture, 2, 0.03, 0.01f)); // the hit at 5 is after the window
    EXPECT_TRUE(heardWithin(capture, 2, 0.04, 0.01f));
    EXPECT_FALSE(heardWithin(capture, 6, 1.0, 0.01f)); // nothing captured there yet
    EXPECT_EQ(onsetAfter(capture, 2, 0.01f), 5u);
    EXPECT_EQ(onsetAfter(capture, 6, 0.01f), std::nullopt);
    EXPECT_FLOAT_EQ(peakOver(capture, 0, 100), 0.3f);
}

} // namespace
} // namespace kadenzo::test

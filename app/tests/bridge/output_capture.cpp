/*
 * Answers questions about loudness over spans of periods, using only the count and the peaks a
 * capture offers. Times in seconds are turned into whole periods first; except for
 * waitForPeriods(), the functions judge what has been captured and do not wait.
 */
#include "output_capture.h"

#include <QtCore/qtestsupport_core.h>

#include <algorithm>
#include <cmath>

namespace kadenzo::test
{

std::size_t periodsIn(const OutputCapture& capture, double seconds)
{
    // Rounded up, so the span is never shorter than asked: 0.1 s at 0.02 s a period is 5 periods,
    // 0.09 s also 5.
    return std::size_t(std::ceil(seconds / capture.periodSeconds()));
}

bool waitForPeriods(const OutputCapture& capture, std::size_t end, int timeoutMs)
{
    return QTest::qWaitFor([&capture, end] { return capture.periods() >= end; }, timeoutMs);
}

float peakOver(const OutputCapture& capture, std::size_t first, std::size_t count)
{
    // Cut at what has been captured; a span that starts at or past the count is empty and gives 0.
    const std::size_t end = std::min(first + count, capture.periods());
    float result = 0.0f;
    for (std::size_t i = first; i < end; ++i)
    {
        result = std::max(result, capture.periodPeak(i));
    }
    return result;
}

std::optional<std::size_t> onsetAfter(const OutputCapture& capture, std::size_t first, float level)
{
    // The count is read anew each round, so periods that arrive during the search are searched
    // too.
    for (std::size_t i = first; i < capture.periods(); ++i)
    {
        if (capture.periodPeak(i) > level)
        {
            return i;
        }
    }
    return std::nullopt;
}

bool quietFor(const OutputCapture& capture, double seconds, float level)
{
    const std::size_t count = periodsIn(capture, seconds);
    const std::size_t now = capture.periods();
    // The count is checked first because the unsigned subtraction would wrap round: with 3 periods
    // captured and 5 needed, the answer is false.
    return now >= count && peakOver(capture, now - count, count) <= level;
}

bool heardWithin(const OutputCapture& capture, std::size_t first, double seconds, float level)
{
    return peakOver(capture, first, periodsIn(capture, seconds)) > level;
}

} // namespace kadenzo::test

#pragma once

// What a test hears of the program's audio output: the peak of every period
// since the capture began, and the checks the end-to-end tests make on it.

#include <cstddef>
#include <optional>

namespace kadenzo::test
{

// A running capture of the output, one peak per period. Read from the UI
// thread while the capture's own thread appends.
class OutputCapture
{
public:
    virtual ~OutputCapture() = default;

    virtual double periodSeconds() const = 0;
    // The periods captured so far.
    virtual std::size_t periods() const = 0;
    // The peak of one captured period (index below periods()).
    virtual float periodPeak(std::size_t index) const = 0;
};

// The periods that `seconds` of output take.
std::size_t periodsIn(const OutputCapture& capture, double seconds);
// Runs the event loop until the capture holds every period before `end`: a
// wait on the audio server's own frame clock, however slowly the test runs.
// False when they did not come within `timeoutMs` of wall time.
bool waitForPeriods(const OutputCapture& capture, std::size_t end, int timeoutMs = 5000);
// The loudest period of [first, first + count), within what was captured.
float peakOver(const OutputCapture& capture, std::size_t first, std::size_t count);
// The first period from `first` on whose peak exceeds `level`.
std::optional<std::size_t> onsetAfter(const OutputCapture& capture, std::size_t first, float level);
// Whether the last `seconds` captured (at least that much) stayed at or
// under `level`.
bool quietFor(const OutputCapture& capture, double seconds, float level);
// Whether anything louder than `level` came within `seconds` after `first`.
// Only what was captured counts: a capture that has not reached the end of
// the window yet answers for the part it has.
bool heardWithin(const OutputCapture& capture, std::size_t first, double seconds, float level);

} // namespace kadenzo::test

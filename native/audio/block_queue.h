#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

namespace kadenzo
{
// Events older than this when their block takes them are not played (hits
// held while no block was rendered, a stopped device).
constexpr double staleEventMs = 1000.0;

// Small events on their way to the audio thread, in the order they came. The
// audio thread never waits for a producer: producers serialise among
// themselves on a spin lock and write into fixed storage, and the one
// consumer reads the first-in-first-out queue without a lock. Nothing is
// allocated after construction; a full queue refuses the event.
//
// Threads: add() from any thread; take() and clear() on the consumer's
// thread (the audio thread, or any thread while no block renders).
template <typename Event, int capacity> class BlockQueue
{
public:
    bool add(const Event& event) noexcept
    {
        const juce::SpinLock::ScopedLockType sl(producerLock);
        const auto scope = fifo.write(1);
        if (scope.blockSize1 + scope.blockSize2 < 1)
            return false;
        events[std::size_t(scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = event;
        return true;
    }

    // Calls `use` on every event queued so far, oldest first, and forgets them.
    template <typename Use> void take(Use&& use)
    {
        const auto scope = fifo.read(fifo.getNumReady());
        for (int i = scope.startIndex1; i < scope.startIndex1 + scope.blockSize1; ++i)
            use(events[std::size_t(i)]);
        for (int i = scope.startIndex2; i < scope.startIndex2 + scope.blockSize2; ++i)
            use(events[std::size_t(i)]);
    }

    void clear() noexcept
    {
        const juce::SpinLock::ScopedLockType sl(producerLock);
        fifo.reset();
    }

private:
    std::array<Event, std::size_t(capacity)> events{};
    juce::AbstractFifo fifo{capacity};
    juce::SpinLock producerLock;
};
} // namespace kadenzo

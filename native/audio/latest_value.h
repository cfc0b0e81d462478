#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace kadenzo
{
// A value that one thread writes and another reads whole, without locks or
// waits on either side (a triple buffer): the reader always gets the last
// value written in full, never half of an old one and half of a new one.
//
// Threads: write() from one thread at a time; read() from one thread at a
// time (one reader thread, or readers that share a lock).
template <typename Value> class LatestValue
{
public:
    explicit LatestValue(const Value& initial = {}) { slots.fill(initial); }

    void write(const Value& value) noexcept
    {
        slots[(std::size_t)back] = value;
        back = spare.exchange(back | freshBit, std::memory_order_acq_rel) & indexMask;
    }

    const Value& read() noexcept
    {
        if ((spare.load(std::memory_order_relaxed) & freshBit) != 0)
            front = spare.exchange(front, std::memory_order_acq_rel) & indexMask;
        return slots[(std::size_t)front];
    }

private:
    static constexpr int indexMask = 3;
    static constexpr int freshBit = 4;

    std::array<Value, 3> slots;
    int back = 0;  // the writer's
    int front = 1; // the reader's
    std::atomic<int> spare{2};
};
} // namespace kadenzo

// Counts heap allocations made on threads that ask for it. A program that
// links the counter replaces the C library's malloc family (which operator
// new goes through as well) with versions that count and then hand over to
// the C library's own allocator. Not for sanitized builds, whose allocator
// is the sanitizer's.
//
// Threads: any; counting is switched on per thread.
#pragma once

namespace kadenzo::test::allocations
{
// Counts allocations and frees made on the calling thread while it lives.
class ScopedCounting
{
public:
    ScopedCounting();
    ~ScopedCounting();
    ScopedCounting(const ScopedCounting&) = delete;
    ScopedCounting& operator=(const ScopedCounting&) = delete;

private:
    bool previous;
};

void setCountingOnThisThread(bool shouldCount) noexcept;
long long allocationsCounted() noexcept;
long long freesCounted() noexcept;
void resetCounts() noexcept;
} // namespace kadenzo::test::allocations

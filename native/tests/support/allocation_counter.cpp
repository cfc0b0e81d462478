/*
 * Replaces the C allocation entry points for the whole program. Each one checks a flag of the
 * calling thread, adds to a shared total if it is set, and passes the request on to glibc's own
 * allocator. The flag is per thread but the totals are not, so counts from several counting
 * threads add up until they are reset.
 */
#include "support/allocation_counter.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C"
{
    // The allocator under glibc's internal names; calling malloc from the replacement below would
    // only call itself again.
    void* __libc_malloc(size_t size);
    void* __libc_calloc(size_t count, size_t size);
    void* __libc_realloc(void* pointer, size_t size);
    void* __libc_memalign(size_t alignment, size_t size);
    void __libc_free(void* pointer);
}

namespace
{
// Constant-initialised: reading it inside malloc allocates nothing.
thread_local bool counting = false;
std::atomic<long long> allocationCount{0};
std::atomic<long long> freeCount{0};

// A place for a debugger's breakpoint: every counted allocation passes here.
__attribute__((noinline)) void countedAllocation() noexcept
{
    // Relaxed order is enough, as the total guards no other data.
    allocationCount.fetch_add(1, std::memory_order_relaxed);
}

inline void countAllocation() noexcept
{
    if (counting)
        countedAllocation();
}
} // namespace

extern "C"
{
    void* malloc(size_t size) noexcept
    {
        countAllocation();
        return __libc_malloc(size);
    }

    void* calloc(size_t count, size_t size) noexcept
    {
        countAllocation();
        return __libc_calloc(count, size);
    }

    void* realloc(void* pointer, size_t size) noexcept
    {
        // Counts as one allocation even when the block is resized in place, and adds nothing to
        // the frees.
        countAllocation();
        return __libc_realloc(pointer, size);
    }

    void* memalign(size_t alignment, size_t size) noexcept
    {
        countAllocation();
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(size_t alignment, size_t size) noexcept
    {
        countAllocation();
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** result, size_t alignment, size_t size) noexcept
    {
        countAllocation();
        // The alignment must be a multiple of the pointer size and a power of two: with 8-byte
        // pointers, 24 passes the first test but fails the second (24 & 23 is 16).
        if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        void* pointer = __libc_memalign(alignment, size);
        if (pointer == nullptr)
            return ENOMEM;
        *result = pointer;
        return 0;
    }

    void free(void* pointer) noexcept
    {
        if (pointer != nullptr && counting)
            freeCount.fetch_add(1, std::memory_order_relaxed);
        __libc_free(pointer);
    }
}

namespace kadenzo::test::allocations
{
// Keeping the old flag lets scopes nest: the end of an inner one leaves the outer one counting.
ScopedCounting::ScopedCounting() : previous(counting)
{
    counting = true;
}

ScopedCounting::~ScopedCounting()
{
    counting = previous;
}

void setCountingOnThisThread(bool shouldCount) noexcept
{
    counting = shouldCount;
}

long long allocationsCounted() noexcept
{
    return allocationCount.load();
}

long long freesCounted() noexcept
{
    return freeCount.load();
}

void resetCounts() noexcept
{
    allocationCount = 0;
    freeCount = 0;
}
} // namespace kadenzo::test::allocations

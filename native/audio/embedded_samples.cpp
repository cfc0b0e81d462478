/*
 * Finds a named sample by binary search over a table of name hashes and returns a pointer into one
 * shared data block, which the caller must not free. The pages of that block can be handed back to
 * the system, which reloads them at the next access.
 */
#include "audio/embedded_samples.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kadenzo
{
const void* findEmbeddedSample(const char* name, int& size) noexcept
{
    size = 0;
    if (name == nullptr || *name == '\0')
        return nullptr;

    // Multiply by 31 and add, wrapping at 32 bits: "ab" gives 97 * 31 + 98 = 3105. Bytes above 127
    // count as negative on every platform.
    std::uint32_t hash = 0;
    for (const char* c = name; *c != '\0'; ++c)
        hash =
            hash * 31u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*c)));

    const auto* begin = embeddedSampleTable.entries;
    const auto* end = begin + embeddedSampleTable.count;
    // Needs the entries in ascending hash order.
    const auto* found = std::lower_bound(
        begin, end, hash, [](const EmbeddedSampleEntry& e, std::uint32_t h) { return e.hash < h; });
    if (found == end || found->hash != hash)
        return nullptr;

    size = found->length;
    return embeddedSampleTable.data + found->offset;
}

void releaseEmbeddedPages() noexcept
{
    // The set's bytes: up to the end of its last stream.
    static const auto range = []
    {
        // Entries are ordered by hash, not offset, so the furthest end takes a full scan.
        std::uintptr_t end = 0;
        for (std::size_t i = 0; i < embeddedSampleTable.count; ++i)
        {
            const auto& entry = embeddedSampleTable.entries[i];
            end = std::max(end, reinterpret_cast<std::uintptr_t>(embeddedSampleTable.data) + entry.offset +
                                    static_cast<std::uintptr_t>(std::max(0, entry.length)));
        }
        return std::pair<std::uintptr_t, std::uintptr_t>(
            reinterpret_cast<std::uintptr_t>(embeddedSampleTable.data), end);
    }();
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // The pages wholly inside it, read-only pages of the library's file:
    // dropped, never lost.
    const auto first = (range.first + page - 1) & ~(page - 1);
    // With 4096-byte pages, a range of 5000 to 20000 drops 8192 to 16384.
    const auto last = range.second & ~(page - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}
} // namespace kadenzo

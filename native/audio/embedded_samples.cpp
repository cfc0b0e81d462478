#include "audio/embedded_samples.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace kadenzo
{
const void* findEmbeddedSample(const char* name, int& size) noexcept
{
    size = 0;
    if (name == nullptr || *name == '\0')
        return nullptr;

    std::uint32_t hash = 0;
    for (const char* c = name; *c != '\0'; ++c)
        hash =
            hash * 31u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*c)));

    const auto* begin = embeddedSampleTable.entries;
    const auto* end = begin + embeddedSampleTable.count;
    const auto* found = std::lower_bound(
        begin, end, hash, [](const EmbeddedSampleEntry& e, std::uint32_t h) { return e.hash < h; });
    if (found == end || found->hash != hash)
        return nullptr;

    size = found->length;
    return embeddedSampleTable.data + found->offset;
}

void releaseEmbeddedPages(const void* stream, int size) noexcept
{
    if (stream == nullptr || size <= 0)
        return;
    // Where the set's data ends: after its last stream.
    static const std::uintptr_t setEnd = []
    {
        std::uintptr_t end = 0;
        for (std::size_t i = 0; i < embeddedSampleTable.count; ++i)
        {
            const auto& entry = embeddedSampleTable.entries[i];
            end = std::max(end, reinterpret_cast<std::uintptr_t>(embeddedSampleTable.data) + entry.offset +
                                    static_cast<std::uintptr_t>(std::max(0, entry.length)));
        }
        return end;
    }();
    const auto setBegin = reinterpret_cast<std::uintptr_t>(embeddedSampleTable.data);
    const auto begin = reinterpret_cast<std::uintptr_t>(stream);
    const auto end = begin + static_cast<std::uintptr_t>(size);
    if (begin < setBegin || end > setEnd)
        return;
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = (begin + page - 1) & ~(page - 1);
    const auto last = end & ~(page - 1);
    // Read-only pages of the library's file: dropped, never lost.
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}
} // namespace kadenzo

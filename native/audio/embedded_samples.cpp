#include "audio/embedded_samples.h"

#include <algorithm>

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
} // namespace kadenzo

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kadenzo
{
// A copy of a caller's byte buffer, made at the export so the caller may
// free its own buffer at once. Every reader holds a reference until it is
// done (a parse job, a track player, a firmware transfer).
using SharedBytes = std::shared_ptr<const std::vector<uint8_t>>;

// A null pointer or a length <= 0 gives an empty block.
inline SharedBytes copyBytes(const void* data, long long length)
{
    if (data == nullptr || length <= 0)
        return std::make_shared<const std::vector<uint8_t>>();
    const auto* begin = static_cast<const uint8_t*>(data);
    return std::make_shared<const std::vector<uint8_t>>(begin, begin + length);
}
// As copyBytes, reading at most `limit` bytes whatever length the caller
// claims. Operations that refuse oversized buffers get one byte more than
// they accept, so the refusal still happens.
inline SharedBytes copyBytesAtMost(const void* data, long long length, long long limit)
{
    return copyBytes(data, length < limit ? length : limit);
}
} // namespace kadenzo

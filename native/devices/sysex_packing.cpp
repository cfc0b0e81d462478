/*
 * Repacks a bit stream between 8-bit and 7-bit bytes, one bit at a time with the lowest bit first.
 */
#include "devices/sysex_packing.h"

#include "interface/export.h"

#include <climits>
#include <cstring>

KADENZO_EXPORT int pack_8bit_to_sysex(uint8_t* out, const uint8_t* in, unsigned n)
{
    if (n == 0)
        return 0;
    if (out == nullptr || in == nullptr)
        return -1;
    const size_t packed = kadenzo::sysex::packedSize(n);
    if (packed > size_t(INT_MAX))
        return -1;
    // The loop only ORs bits in, so the output must start at zero. The single byte 0xFF becomes
    // 0x7F, 0x01.
    std::memset(out, 0, packed);
    const size_t bits = size_t(n) * 8;
    for (size_t i = 0; i < bits; ++i)
    {
        const unsigned bit = (in[i / 8] >> (i % 8)) & 1u;
        out[i / 7] = uint8_t(out[i / 7] | (bit << (i % 7)));
    }
    return int(packed);
}

KADENZO_EXPORT int unpack_sysex_to_8bit(uint8_t* out, const uint8_t* in, unsigned n)
{
    if (n == 0)
        return 0;
    if (out == nullptr || in == nullptr)
        return -1;
    const size_t bits = size_t(n) * 7;
    for (size_t i = 0; i < bits; ++i)
    {
        const unsigned bit = (in[i / 7] >> (i % 7)) & 1u;
        const unsigned mask = 1u << (i % 8);
        // Replaces just this bit, so out needs no clearing and the bits past the stream's end keep
        // their values.
        out[i / 8] = uint8_t((out[i / 8] & ~mask) | (bit << (i % 8)));
    }
    return int(bits / 8);
}

#pragma once

// 7-bit packing of sensor payloads for SysEx frames. The payload is one bit
// stream, least significant bit first; each packed byte carries 7 bits.

#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

    // Packs n bytes into ceil(8n/7) bytes of out and returns that count; 0 for
    // n = 0, -1 for a null pointer or an n whose packed size does not fit an int.
    int pack_8bit_to_sysex(uint8_t* out, const uint8_t* in, unsigned n);

    // Unpacks n packed bytes; returns floor(7n/8). Bit 7 of the input is ignored.
    // The bits of a trailing partial byte are written as well (only those bits),
    // so out must hold ceil(7n/8) bytes. 0 for n = 0, -1 for a null pointer.
    int unpack_sysex_to_8bit(uint8_t* out, const uint8_t* in, unsigned n);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <cstddef>
namespace kadenzo::sysex
{
constexpr size_t packedSize(size_t n)
{
    return (8 * n + 6) / 7;
}
// Bytes that unpacking n packed bytes writes (full and partial).
constexpr size_t unpackedSpan(size_t n)
{
    return (7 * n + 7) / 8;
}
} // namespace kadenzo::sysex
#endif

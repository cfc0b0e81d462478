// Random packed bytes through the 7-bit unpacker, into a buffer of exactly
// the size the contract asks for.
#include "devices/sysex_packing.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out(kadenzo::sysex::unpackedSpan(size));
    const int n = unpack_sysex_to_8bit(out.data(), data, unsigned(size));
    if (size > 0 && n != int(size * 7 / 8))
        __builtin_trap();
    std::vector<uint8_t> packed(kadenzo::sysex::packedSize(size_t(n)));
    if (n > 0 && pack_8bit_to_sysex(packed.data(), out.data(), unsigned(n)) != int(packed.size()))
        __builtin_trap();
    return 0;
}

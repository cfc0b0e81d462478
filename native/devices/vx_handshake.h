#pragma once

#include <array>
#include <cstdint>

namespace kadenzo
{
// The 4-byte handshake constant of the sensors. The application sends it in
// the hello; a VX1 sensor answers it byte for byte, a VX2 set answers it with
// its byte order reversed.
inline constexpr std::array<uint8_t, 4> kVxHandshakeConstant{0x4B, 0x44, 0x5A, 0x76};
} // namespace kadenzo

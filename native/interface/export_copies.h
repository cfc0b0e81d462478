#pragma once

#include "interface/shared_bytes.h"

namespace kadenzo
{
// The copies the byte-buffer exports make on the caller's thread. Each reads
// at most one byte more than its operation accepts, whatever length the
// caller claims (a negative length passed as unsigned is about 4 GiB), so
// an oversized buffer is still refused by the operation.
SharedBytes copySessionRequest(const uint8_t* data, unsigned length);
SharedBytes copyFirmwareImage(const uint8_t* image, unsigned length);
} // namespace kadenzo

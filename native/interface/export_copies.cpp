/*
 * Caps the copies of session requests and firmware images one byte above their limits.
 */
#include "interface/export_copies.h"

#include "devices/blob_transfer.h"
#include "devices/v2_handler.h"

namespace kadenzo
{
SharedBytes copySessionRequest(const uint8_t* data, unsigned length)
{
    return copyBytesAtMost(data, length, V2Handler::maxSessionRequest + 1);
}

SharedBytes copyFirmwareImage(const uint8_t* image, unsigned length)
{
    // The cast makes the addition run in long long.
    return copyBytesAtMost(image, length, (long long)BlobTransfer::maxImageSize + 1);
}
} // namespace kadenzo

#pragma once

namespace kadenzo
{
// How a firmware kind of the app module reaches the set: the image type of
// the transfer header, and whether the transfer is only the first half of the
// update (the set's own stage reports make up the rest and bring the result).
struct FirmwareImageType
{
    int imageType;
    bool halvedProgress;

    // Kinds 3 (sensor application), 4 (sensor bootloader), 5 (relay
    // application), 6 (relay bootloader) and 7 (relay soft device) travel as
    // image types 3 to 7; anything else as image type 1. The sensor images
    // (types 3 and 4) are passed on by the relay, hence the halved progress.
    static FirmwareImageType forKind(int firmwareKind) noexcept;
};
} // namespace kadenzo

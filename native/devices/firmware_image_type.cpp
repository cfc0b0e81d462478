/*
 * Looks a firmware kind up in a fixed table; a kind without a row, such as 2, gets image type 1
 * and unhalved progress.
 */
#include "devices/firmware_image_type.h"

namespace kadenzo
{
FirmwareImageType FirmwareImageType::forKind(int firmwareKind) noexcept
{
    struct Row
    {
        int kind;
        FirmwareImageType type;
    };
    static constexpr Row table[] = {
        {3, {3, true}}, {4, {4, true}}, {5, {5, false}}, {6, {6, false}}, {7, {7, false}},
    };
    for (const auto& row : table)
        if (row.kind == firmwareKind)
            return row.type;
    return {1, false};
}
} // namespace kadenzo

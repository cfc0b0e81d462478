/*
 * Decodes a set's acknowledgement into a local table and copies it over the live one only after
 * the whole message has passed its checks.
 */
#include "devices/subscription_table.h"

namespace kadenzo
{
bool SubscriptionTable::parseAcknowledgement(const uint8_t* data, size_t length)
{
    if (data == nullptr || length < 2)
        return false;
    const int listed = data[1];
    if (listed > maxSensors)
        return false;

    SubscriptionTable parsed;
    parsed.active = listed != 0;
    size_t position = 2;
    for (int j = 0; j < listed; ++j)
    {
        // Every step leaves position at or below length, so this unsigned subtraction cannot wrap.
        if (length - position < 2)
            return false;
        const uint8_t id = data[position];
        const size_t descriptors = data[position + 1];
        if (id > maxSensorId || length - position - 2 < 3 * descriptors)
            return false;
        parsed.sensorIds[(size_t)j] = id;
        uint32_t bits = 0;
        // The low five bits of a descriptor's first byte name the kind: 0x23 sets bit 3.
        for (size_t k = 0; k < descriptors; ++k)
            bits |= 1u << (data[position + 2 + 3 * k] & 0x1F);
        parsed.channels[id] = bits;
        parsed.sensorCount = j + 1;
        position += 2 + 3 * descriptors;
        if (id == 0)
            break;
    }
    *this = parsed;
    return true;
}
} // namespace kadenzo

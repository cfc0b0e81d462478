#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kadenzo
{
// What a set acknowledged for one stream type: the sensors it will send, in
// order, and per sensor id the channel kinds (bit k = kind k).
struct SubscriptionTable
{
    static constexpr int maxSensors = 10;
    static constexpr int maxSensorId = 6;

    bool active = false;
    int sensorCount = 0;
    std::array<uint8_t, maxSensors> sensorIds{};
    std::array<uint32_t, maxSensorId + 1> channels{};

    // Replaces the table with an acknowledgement (type byte, sensor count,
    // then per sensor its id, channel count and 3-byte channel descriptors).
    // Parsing ends after the listed sensors or right after a sensor with id 0.
    // An acknowledgement that runs past its end, lists more than ten sensors
    // or a sensor id above 6 is refused: false, and the table stays as it was.
    bool parseAcknowledgement(const uint8_t* data, size_t length);

    bool hasChannel(int sensorId, int kind) const noexcept
    {
        return sensorId >= 0 && sensorId <= maxSensorId && (channels[(size_t)sensorId] >> kind & 1u) != 0;
    }
};
} // namespace kadenzo

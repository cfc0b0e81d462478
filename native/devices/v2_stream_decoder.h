#pragma once

#include "devices/fota_handler_listener.h"
#include "devices/subscription_table.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace kadenzo
{
// Decodes the streamed messages of one set against the subscriptions that
// set acknowledged: orientation and acceleration ('2'), hits ('4'), buttons
// ('6'); stores the acknowledgements ('1', '3', '5', '7'). Every table and the
// remembered headings belong to this set alone. Text messages ('%') go to
// the library's logger, escaped.
class V2StreamDecoder
{
public:
    static constexpr uint8_t orientationType = '1';
    static constexpr uint8_t orientationData = '2';
    static constexpr uint8_t hitType = '3';
    static constexpr uint8_t hitData = '4';
    static constexpr uint8_t buttonType = '5';
    static constexpr uint8_t buttonData = '6';
    static constexpr uint8_t padType = '7';
    static constexpr uint8_t padAcknowledged = 'B';
    static constexpr uint8_t textType = '%';

    // Channel bits of the orientation table and of the hit table.
    static constexpr int orientationBit = 1;
    static constexpr int accelerationBit = 2;
    static constexpr int hitValuesBit = 1;
    static constexpr int hitFirstByteBit = 11;
    static constexpr int hitSecondByteBit = 12;

    explicit V2StreamDecoder(FOTAHandlerListener& listener) : listener(listener) {}

    // Decodes one message. Returns the type of an acknowledgement that was
    // stored ('1', '3', '5' or '7'), else 0.
    int decode(const uint8_t* data, size_t length);

    // A set's text message as a log line: printable ASCII as it is, the
    // backslash doubled, every other byte as \xHH, so device bytes never
    // reach a terminal or a log as control sequences.
    static juce::String escapeText(const uint8_t* data, size_t length);

    // The table of a subscription type ('1', '3', '5', '7'); null for others.
    SubscriptionTable* tableFor(uint8_t type) noexcept;

    // The heading used inside the gimbal zone, per sensor id.
    double lastHeading(int sensorId) const noexcept
    {
        return sensorId >= 0 && sensorId <= SubscriptionTable::maxSensorId ? headings[(size_t)sensorId] : 0.0;
    }

private:
    void decodeOrientation(const uint8_t* data, size_t length);
    void decodeHit(const uint8_t* data, size_t length);
    void decodeQuaternion(uint8_t sensor, const uint8_t* bytes);

    FOTAHandlerListener& listener;
    SubscriptionTable orientation, hits, buttons, pads;
    std::array<double, SubscriptionTable::maxSensorId + 1> headings{};
};
} // namespace kadenzo

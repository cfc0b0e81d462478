/*
 * Turns the messages of one set into listener events. decode() looks at the first byte: a type
 * that has a subscription table is an acknowledgement and is stored there, the rest are data or
 * text. Orientation and hit messages do not describe their own layout, so they are read by the
 * channels their table holds, and an acknowledgement has to be stored before its data can be
 * understood. The headings also last from one message to the next.
 */
#include "devices/v2_stream_decoder.h"

#include <cmath>
#include <string>

namespace kadenzo
{
namespace
{
constexpr double halfPi = 1.57079632679489661923;
constexpr float gimbalLimit = 0.495f;

// Ten times the byte: the scale of acceleration and hit values.
int16_t scaled(int value)
{
    // Callers pass -128 to 255, so the result runs from -1280 to 2550 and fits 16 bits.
    return (int16_t)(value * 10);
}
} // namespace

SubscriptionTable* V2StreamDecoder::tableFor(uint8_t type) noexcept
{
    switch (type)
    {
    case orientationType:
        return &orientation;
    case hitType:
        return &hits;
    case buttonType:
        return &buttons;
    case padType:
        return &pads;
    default:
        return nullptr;
    }
}

juce::String V2StreamDecoder::escapeText(const uint8_t* data, size_t length)
{
    static const char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length);
    for (size_t i = 0; i < length; ++i)
    {
        const auto c = data[i];
        // Doubling the backslash keeps a literal "\x0a" in the text distinct from an escaped
        // newline byte. One byte can become four characters, so the reserve above is only a
        // starting size.
        if (c == '\\')
            text += "\\\\";
        else if (c >= 0x20 && c < 0x7f)
            text += (char)c;
        else
            text += {'\\', 'x', hex[c >> 4], hex[c & 0xf]};
    }
    return juce::String(text);
}

int V2StreamDecoder::decode(const uint8_t* data, size_t length)
{
    if (data == nullptr || length == 0)
        return 0;
    const uint8_t type = data[0];
    if (auto* table = tableFor(type))
    {
        // A refused acknowledgement is reported and ends here with 0, so callers see a type only
        // when the table took it.
        if (table->parseAcknowledgement(data, length))
            return type;
        listener.deviceText("subscription ack refused, type " + juce::String(type));
        return 0;
    }

    switch (type)
    {
    case textType:
        juce::Logger::writeToLog("device text: " + escapeText(data + 1, length - 1));
        break;
    case orientationData:
        decodeOrientation(data, length);
        break;
    case hitData:
        decodeHit(data, length);
        break;
    case buttonData:
        if (length >= 4 && data[1] <= SubscriptionTable::maxSensorId)
            listener.buttonEvent(data[1], data[2], data[3] != 0);
        break;
    case padAcknowledged:
        listener.deviceText("pad set");
        break;
    default:
        break;
    }
    return 0;
}

void V2StreamDecoder::decodeOrientation(const uint8_t* data, size_t length)
{
    // Nothing is decoded until the orientation table is active, since without it the blocks below
    // have no known order.
    if (length < 2 || data[1] != 0 || !orientation.active)
        return;
    size_t position = 2;
    // The blocks carry no sensor ids: they follow the order of sensorIds, each with 8 bytes of
    // orientation, then 3 of acceleration, for the channels that are on. Two sensors with both
    // channels need 2 + 2 * 11 = 24 bytes.
    for (int j = 0; j < orientation.sensorCount; ++j)
    {
        const uint8_t sensor = orientation.sensorIds[(size_t)j];
        if (orientation.hasChannel(sensor, orientationBit))
        {
            // `position` never passes `length`, so the unsigned difference cannot wrap. A message
            // cut short keeps the events already sent and drops the rest.
            if (length - position < 8)
                return;
            decodeQuaternion(sensor, data + position);
            position += 8;
        }
        if (orientation.hasChannel(sensor, accelerationBit))
        {
            if (length - position < 3)
                return;
            const uint8_t* bytes = data + position;
            // The first two bytes are signed and the third is not: 0xF6 gives -100 in the first
            // two places but 2460 in the third.
            listener.moveEvent(sensor, scaled((int8_t)bytes[0]), scaled((int8_t)bytes[1]), scaled(bytes[2]));
            position += 3;
        }
    }
}

void V2StreamDecoder::decodeQuaternion(uint8_t sensor, const uint8_t* bytes)
{
    float c[4];
    for (int i = 0; i < 4; ++i)
    {
        // Low byte first; 0 maps to -1 and 65535 to 1.
        const int raw = bytes[2 * i] | bytes[2 * i + 1] << 8;
        c[i] = (float)raw * 2.0f / 65535.0f - 1.0f;
    }
    // `t` is half the sine of the pitch. The limit 0.495 keeps asin's argument within 0.99, about
    // 82 degrees; beyond it the pitch snaps to 90 degrees up or down and the sensor's last heading
    // is repeated, because atan2 gets unstable there.
    const float t = c[1] * c[0] + c[3] * c[2];
    double pitch;
    if (std::fabs(t) <= gimbalLimit)
    {
        pitch = std::asin(2.0f * t);
        headings[sensor] = std::atan2(-(2.0f * c[2] * c[1] - 2.0f * c[0] * c[3]),
                                      c[2] * c[2] - c[3] * c[3] + c[0] * c[0] - c[1] * c[1]);
    }
    else
    {
        pitch = t > 0.0f ? halfPi : -halfPi;
    }
    listener.rotateEvent(sensor, headings[sensor], pitch);
}

void V2StreamDecoder::decodeHit(const uint8_t* data, size_t length)
{
    if (length < 2 || data[1] > SubscriptionTable::maxSensorId)
        return;
    const uint8_t sensor = data[1];
    const bool hasValues = hits.hasChannel(sensor, hitValuesBit);
    const bool hasFirst = hits.hasChannel(sensor, hitFirstByteBit);
    const bool hasSecond = hits.hasChannel(sensor, hitSecondByteBit);
    // Checked before any value is read, so a hit gives one whole event or none. With all three
    // channels on it takes 2 + 3 + 1 + 1 = 7 bytes.
    const size_t needed = 2 + (hasValues ? 3u : 0u) + (hasFirst ? 1u : 0u) + (hasSecond ? 1u : 0u);
    if (length < needed)
        return;

    size_t position = 2;
    int16_t values[3] = {};
    if (hasValues)
    {
        values[0] = scaled((int8_t)data[2]);
        values[1] = scaled((int8_t)data[3]);
        values[2] = scaled(data[4]);
        position += 3;
    }
    // The single bytes close up behind whatever is present: at 5 and 6 after the three values, at
    // 2 and 3 without them. A channel that is off reports 0.
    const int16_t first = hasFirst ? data[position++] : 0;
    const int16_t second = hasSecond ? data[position] : 0;
    listener.hitEvent(values[0], values[1], values[2], first, sensor, second);
}
} // namespace kadenzo

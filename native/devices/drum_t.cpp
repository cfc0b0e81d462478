/*
 * Turns the values of one pad into its 52-byte description. The values come from a caller directly
 * or through forPadOperation; build narrows them and stores the angles twice, and toBytes writes
 * the fields one by one, so the result depends neither on struct padding nor on the host's byte
 * order.
 */
#include "devices/drum_t.h"

#include <cstring>

namespace kadenzo
{
DrumPadValues DrumPadValues::forPadOperation(int pad, const std::array<int, 12>& values, bool flag)
{
    struct Angles
    {
        int pad;
        int yaw;
        int pitch;
    };
    static constexpr Angles table[] = {{2, 50, 15}, {3, -50, 50}, {4, 50, 65},
                                       {5, 0, 45},  {6, -50, 45}, {7, -50, -25}};
    DrumPadValues result;
    // Value n of the operation sits at index n - 2: the notes, values 2 to 4, are indices 0 to 2,
    // and index 11 is not read.
    result.normalNote = values[0];
    result.leftNote = values[1];
    result.rightNote = values[2];
    result.furtherByte = values[3];
    for (int k = 0; k < 3; ++k)
    {
        result.pointA[k] = (float)values[(size_t)(4 + k)];
        result.pointB[k] = (float)values[(size_t)(7 + k)];
    }
    for (const auto& row : table)
        if (row.pad == pad)
        {
            result.yaw = (float)row.yaw;
            result.pitch = (float)row.pitch;
        }
    result.furtherValue = (float)values[10];
    result.flag = flag;
    return result;
}

drum_t drum_t::build(const DrumPadValues& values)
{
    drum_t drum;
    drum.normalNote = (uint8_t)values.normalNote;
    drum.leftNote = (uint8_t)values.leftNote;
    drum.rightNote = (uint8_t)values.rightNote;
    drum.furtherByte = (uint8_t)values.furtherByte;
    drum.flag = values.flag ? 1 : 0;
    // Tested on the full integer, not on the stored byte: 292 is stored as 36 but does not set the
    // flag.
    drum.footPad = values.normalNote == 36 || values.normalNote == 44 ? 1 : 0;
    for (int i = 0; i < 3; ++i)
    {
        drum.pointA[i] = values.pointA[i];
        drum.pointB[i] = values.pointB[i];
    }
    drum.yaw = drum.yawAgain = values.yaw;
    drum.pitch = drum.pitchAgain = values.pitch;
    drum.furtherValue = values.furtherValue;
    return drum;
}

namespace
{
void putFloat(uint8_t* out, float value)
{
    uint32_t bits;
    // Copies the bit pattern without breaking the aliasing rules; 1.0f is 0x3F800000 and goes out
    // as 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
        out[i] = (uint8_t)(bits >> (8 * i));
}
} // namespace

std::array<uint8_t, drum_t::wireSize> drum_t::toBytes() const
{
    std::array<uint8_t, wireSize> bytes{};
    bytes[0] = normalNote;
    bytes[1] = leftNote;
    bytes[2] = rightNote;
    bytes[3] = furtherByte;
    bytes[4] = flag;
    bytes[5] = footPad;
    bytes[6] = (uint8_t)(reserved & 0xFF);
    bytes[7] = (uint8_t)(reserved >> 8);
    const float floats[] = {pointA[0], pointA[1], pointA[2], yaw,        pitch,       pointB[0],
                            pointB[1], pointB[2], yawAgain,  pitchAgain, furtherValue};
    // Eight leading bytes and eleven floats fill the buffer exactly, 8 + 11 * 4 = 52; a further
    // float needs a larger wireSize.
    for (size_t i = 0; i < std::size(floats); ++i)
        putFloat(bytes.data() + 8 + 4 * i, floats[i]);
    return bytes;
}
} // namespace kadenzo

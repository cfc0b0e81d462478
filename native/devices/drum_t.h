#pragma once

#include <array>
#include <cstdint>

namespace kadenzo
{
// The values of one pad description as a caller gives them.
struct DrumPadValues
{
    int normalNote = 0;
    int leftNote = 0;
    int rightNote = 0;
    int furtherByte = 0;
    float pointA[3] = {};
    float yaw = 0.0f;
    float pitch = 0.0f;
    float pointB[3] = {};
    float furtherValue = 0.0f;
    bool flag = false;

    // The values of the pad operation: pad, then its values 2 to 13 and the
    // flag. Values 2 to 4 are the notes, 5 the further byte, 6 to 8 point A,
    // 9 to 11 point B, 12 the further value; 13 is not used. The zone's yaw
    // and pitch come from the pad table (pads 2 to 7; others 0, 0).
    static DrumPadValues forPadOperation(int pad, const std::array<int, 12>& values, bool flag);
};

// The pad description of a second-generation set: notes, flags and the
// orientation zone of one pad, 52 bytes with little-endian floats.
struct drum_t
{
    uint8_t normalNote = 0;
    uint8_t leftNote = 0;
    uint8_t rightNote = 0;
    uint8_t furtherByte = 0;
    uint8_t flag = 0;
    uint8_t footPad = 0;
    uint16_t reserved = 0;
    float pointA[3] = {};
    float yaw = 0.0f;
    float pitch = 0.0f;
    float pointB[3] = {};
    float yawAgain = 0.0f;
    float pitchAgain = 0.0f;
    float furtherValue = 0.0f;

    static constexpr int wireSize = 52;

    // Integers go in as their low byte (a note of -1 becomes 0xFF); the foot
    // flag follows from the normal note (36 or 44).
    static drum_t build(const DrumPadValues& values);

    std::array<uint8_t, wireSize> toBytes() const;
};
} // namespace kadenzo

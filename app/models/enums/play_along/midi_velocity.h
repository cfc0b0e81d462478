#pragma once

#include <QString>

#include <cstdint>

namespace kadenzo
{

// The loudness class of a song note.
enum class MidiVelocity
{
    soft,
    normal,
    hard,
};

// soft up to 79, normal from 80 to 110, hard from 111.
inline MidiVelocity midiVelocityOf(std::int64_t velocity)
{
    if (velocity < 80)
    {
        return MidiVelocity::soft;
    }
    return velocity <= 110 ? MidiVelocity::normal : MidiVelocity::hard;
}

QString debugName(MidiVelocity value);

} // namespace kadenzo

/*
 * Fixed switch tables keyed by note number. The tables are independent, so a new note must be
 * entered in each one that should know it: 146 has a lane and a colour but is not judged.
 */
#include "models/classes/drum_notes.h"

namespace kadenzo::DrumNotes
{

bool isJudged(std::int64_t note)
{
    switch (note)
    {
    case 36:
    case 38:
    case 41:
    case 42:
    case 44:
    case 45:
    case 46:
    case 49:
    case 50:
    case 51:
    case 53:
        return true;
    default:
        return false;
    }
}

// Note 49 is judged yet has no case here, so it shares lane 0 with unknown notes.
std::int64_t laneOf(std::int64_t note)
{
    switch (note)
    {
    case 42:
    case 44:
    case 46:
    case 146:
        return 1;
    case 37:
    case 38:
        return 2;
    case 36:
        return 3;
    case 50:
        return 4;
    case 45:
        return 5;
    case 41:
        return 6;
    case 51:
    case 53:
        return 7;
    default:
        return 0;
    }
}

namespace
{

struct Colors
{
    std::uint32_t normal;
    std::uint32_t hard;
};

// Keeps both shades of a note in one row, so colorOf and hardColorOf cannot disagree on which
// notes have a colour. Note 37 has a lane but gets the transparent default.
Colors colorsOf(std::int64_t note)
{
    switch (note)
    {
    case 36:
        return {0xFF00D900u, 0xFF008000u};
    case 38:
        return {0xFF007FD5u, 0xFF004C80u};
    case 41:
        return {0xFFDE83DEu, 0xFF804B80u};
    case 42:
    case 46:
    case 146:
        return {0xFF7B00CCu, 0xFF3D0066u};
    case 44:
        return {0xFFE58787u, 0xFFA66262u};
    case 45:
        return {0xFFFF9900u, 0xFFD58000u};
    case 49:
        return {0xFF7F7FDDu, 0xFF494980u};
    case 50:
        return {0xFFFFCE00u, 0xFFD3AA00u};
    case 51:
    case 53:
        return {0xFF00D99Fu, 0xFF00807Bu};
    default:
        return {0x00FFFFFFu, 0x00FFFFFFu};
    }
}

} // namespace

std::uint32_t colorOf(std::int64_t note)
{
    return colorsOf(note).normal;
}

std::uint32_t hardColorOf(std::int64_t note)
{
    return colorsOf(note).hard;
}

} // namespace kadenzo::DrumNotes

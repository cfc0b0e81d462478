#pragma once

namespace kadenzo
{

// How strongly the sticks vibrate; the index is what is stored and sent.
enum class HapticsType
{
    off,
    low,
    medium,
    high,
};

} // namespace kadenzo

#pragma once

namespace kadenzo
{

// Where the heel rests on the foot sensors; the index is what is stored.
enum class PedalHeelPosition
{
    down,
    up,
};

} // namespace kadenzo

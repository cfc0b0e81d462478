#pragma once

namespace kadenzo
{

// What a foot sensor plays; the index is what is stored.
enum class PedalAssignmentItem
{
    hiHat,
    kick,
};

// Which foot sensor.
enum class PedalAssignmentDirection
{
    left,
    right,
};

} // namespace kadenzo

#pragma once

namespace kadenzo
{

// What a foot sensor plays; the index is what the preferences store.
enum class PedalAssignmentItem
{
    hiHat = 0,
    kick = 1,
};

// Which foot sensor.
enum class PedalAssignmentDirection
{
    left = 0,
    right = 1,
};

} // namespace kadenzo

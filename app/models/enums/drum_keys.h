#pragma once

namespace kadenzo
{

// The three drum keys of a course, in the order they are earned.
enum class DrumKeys
{
    bronze,
    silver,
    gold,
};

} // namespace kadenzo

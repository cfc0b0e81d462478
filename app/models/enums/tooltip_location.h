#pragma once

namespace kadenzo
{

// The steps of the tab-bar tour, in the order they are shown.
enum class TooltipLocation
{
    tutorial,
    courses,
    activity,
};

} // namespace kadenzo

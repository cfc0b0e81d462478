#pragma once

namespace kadenzo
{

// The pages the sensor set's hub opens; the index decides the branch.
enum class ConfigScreenType
{
    battery,
    haptics,
    foot,
};

} // namespace kadenzo

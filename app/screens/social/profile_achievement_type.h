#pragma once

#include <QString>

namespace kadenzo
{

// The kinds of course reward a profile lists, in the order of its tabs.
enum class ProfileAchievementType
{
    tensionRods,
    drumHeads,
    drumKeys,
};

// The kind's title in the app language ("Tension Rods").
QString achievementTitle(ProfileAchievementType type);

} // namespace kadenzo

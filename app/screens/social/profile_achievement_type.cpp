/*
 * Maps each achievement kind to its localized title, asking the current texts anew on each call.
 */
#include "screens/social/profile_achievement_type.h"

#include "utils/styles/localization_extension.h"

namespace kadenzo
{

QString achievementTitle(ProfileAchievementType type)
{
    const AppLocalizations& texts = AppLocalization::instance();
    switch (type)
    {
    case ProfileAchievementType::tensionRods:
        return texts.tensionRods();
    case ProfileAchievementType::drumHeads:
        return texts.drumHeads();
    case ProfileAchievementType::drumKeys:
        // Leaves the switch for the shared return below, so every path returns a title.
        break;
    }
    return texts.drumKeys();
}

} // namespace kadenzo

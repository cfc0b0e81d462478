/*
 * Picks a level's name and tutorial text from the app's localised texts, with one switch for each.
 */
#include "models/enums/chapter_level.h"

#include "app_localizations.h"

namespace kadenzo
{

QString translatedName(ChapterLevel level, const AppLocalizations& texts)
{
    switch (level)
    {
    case ChapterLevel::basic:
        return texts.basicLevel();
    case ChapterLevel::moderate:
        return texts.moderateLevel();
    case ChapterLevel::challenging:
        // Leaves the switch for the return below, which thus serves challenging and also a value
        // outside the enum.
        break;
    }
    return texts.challengingLevel();
}

QString getDescription(ChapterLevel level, const AppLocalizations& texts)
{
    switch (level)
    {
    case ChapterLevel::basic:
        return texts.basicLevelTutorial();
    case ChapterLevel::moderate:
        return texts.moderateLevelTutorial();
    case ChapterLevel::challenging:
        break;
    }
    return texts.challengingLevelTutorial();
}

} // namespace kadenzo

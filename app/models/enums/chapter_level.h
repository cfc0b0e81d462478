#pragma once

#include <QString>

namespace kadenzo
{

class AppLocalizations;

// The level of a chapter, in index order.
enum class ChapterLevel
{
    basic,
    moderate,
    challenging,
};

// The server's text of a level: "Basic", "Moderate", "Challenging".
inline QString apiName(ChapterLevel level)
{
    switch (level)
    {
    case ChapterLevel::basic:
        return QStringLiteral("Basic");
    case ChapterLevel::moderate:
        return QStringLiteral("Moderate");
    case ChapterLevel::challenging:
        break;
    }
    return QStringLiteral("Challenging");
}

// The level's name shown to the learner ("Basic", "Moderate", "Challenging").
QString translatedName(ChapterLevel level, const AppLocalizations& texts);
// The level's tutorial text: what the learner meets at that level.
QString getDescription(ChapterLevel level, const AppLocalizations& texts);

} // namespace kadenzo

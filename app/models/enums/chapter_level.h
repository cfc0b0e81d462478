#pragma once

#include <QString>

namespace kadenzo
{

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

} // namespace kadenzo

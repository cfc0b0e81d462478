#pragma once

#include "models/enums/chapter_level.h"

#include <QString>

#include <cstdint>

namespace kadenzo
{

// The stored unlock state of one level of a chapter (a `difficulties` row).
struct Difficulty
{
    std::int64_t id = 0;
    std::int64_t unlocked = 0;
    QString difficulty; // "Basic", "Moderate" or "Challenging"
    std::int64_t chapterId = 0;

    // "Basic" is basic, "Moderate" moderate, any other text challenging.
    ChapterLevel level() const
    {
        if (difficulty == QLatin1String("Basic"))
        {
            return ChapterLevel::basic;
        }
        return difficulty == QLatin1String("Moderate") ? ChapterLevel::moderate : ChapterLevel::challenging;
    }
};

} // namespace kadenzo

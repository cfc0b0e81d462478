#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace kadenzo
{

// One stored course (a `courses` row).
struct Course
{
    std::int64_t id = 0;
    std::int64_t level = 0;
    QString title;
    QString description;
    QString summary;
    std::int64_t chapterCount = 0;
    std::int64_t earnedTensionRods = 0;
    std::int64_t earnedDrumHeads = 0;
    std::int64_t earnedDrumKeys = 0;
    std::int64_t isTutorial = 0; // 1 for a tutorial course
    std::int64_t isFree = 0;     // 1 for a free course
    std::optional<QString> news;
};

} // namespace kadenzo

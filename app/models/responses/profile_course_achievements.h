#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace kadenzo
{

// One chapter of a course's achievements on a profile.
struct ProfileChapterAchievements
{
    QString songTitle;
    QString coverArt;
    bool drumHead = false;
    std::int64_t basicTensionRods = 0;
    std::int64_t moderateTensionRods = 0;
};

// One course's achievements on a profile: "12/40" tension rods (earned and
// eight per chapter), "2/5" drum heads (earned and one per chapter).
struct ProfileCourseAchievements
{
    QString title;
    QString tensionRods;
    QString drumHeads;
    std::int64_t drumKeys = 0;
    QList<ProfileChapterAchievements> chapters;
};

} // namespace kadenzo

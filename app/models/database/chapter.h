#pragma once

#include <QString>

#include <cstdint>

namespace kadenzo
{

// One stored chapter (a `chapters` row): a song of a course.
struct Chapter
{
    std::int64_t id = 0;
    std::int64_t level = 0; // the chapter's number in its course
    QString title;
    QString description;
    QString bpms; // the tempo information as the server sends it
    double bpm = 120.0;
    QString timeSignatures; // joined with ", "
    QString songTitle;
    QString artist;
    std::int64_t courseId = 0;
    std::int64_t hasVocals = 0;
    std::int64_t hasInstrumentals = 0;
    std::int64_t hasAlbumArt = 0;
    std::int64_t earnedBasicTensionRods = 0;
    std::int64_t earnedModerateTensionRods = 0;
    std::int64_t earnedDrumHead = 0;
    std::int64_t recentlyUnlockedModerate = 0;
    std::int64_t recentlyUnlockedChallenging = 0;
    std::int64_t basicStudentUnlocked = 0;
    std::int64_t moderateStudentUnlocked = 0;
    std::int64_t challengingStudentUnlocked = 0;
};

} // namespace kadenzo

/*
 * Turns a chapter's rod counts and unlock flags into open or locked answers. levelPanelLock joins
 * the other rules: the free-course exception comes first, then chapter and level state, then the
 * reason for a lock. Nothing is stored, so the answers follow the records passed in.
 */
#include "models/classes/chapter_rules.h"

namespace kadenzo
{

bool isChapterPassed(const Chapter& chapter)
{
    return chapter.earnedModerateTensionRods >= 3;
}

bool isTeacherUnlocked(const Chapter& chapter)
{
    return chapter.basicStudentUnlocked == 1 || chapter.moderateStudentUnlocked == 1 ||
           chapter.challengingStudentUnlocked == 1;
}

bool isChapterLocked(const Chapter& chapter, const Chapter* previous)
{
    return previous && !isChapterPassed(*previous) && !isTeacherUnlocked(chapter);
}

// Looks at this level alone. With 3 basic rods the moderate level is open here even while the
// whole chapter is locked, so levelPanelLock also asks isChapterLocked.
bool isLevelOpen(ChapterLevel level, const Chapter& chapter, const Chapter* previous)
{
    switch (level)
    {
    case ChapterLevel::basic:
        return !previous || isChapterPassed(*previous) || chapter.basicStudentUnlocked == 1;
    case ChapterLevel::moderate:
        return chapter.earnedBasicTensionRods >= 3 || chapter.moderateStudentUnlocked == 1;
    case ChapterLevel::challenging:
        break;
    }
    return chapter.earnedModerateTensionRods >= 3 || chapter.challengingStudentUnlocked == 1;
}

bool isLevelRecentlyUnlocked(ChapterLevel level, const Chapter& chapter)
{
    switch (level)
    {
    case ChapterLevel::basic:
        return false;
    case ChapterLevel::moderate:
        return chapter.recentlyUnlockedModerate == 1;
    case ChapterLevel::challenging:
        break;
    }
    return chapter.recentlyUnlockedChallenging == 1;
}

std::optional<ChapterLevelLockedReason> levelPanelLock(const Course& course, ChapterLevel level,
                                                       const Chapter& chapter, const Chapter* previous)
{
    if (course.isFree == 1 && course.isTutorial == 0)
    {
        return std::nullopt;
    }
    const bool chapterLocked = isChapterLocked(chapter, previous);
    if (isLevelOpen(level, chapter, previous) && !chapterLocked)
    {
        return std::nullopt;
    }
    // Must come before the general reasons, or a just unlocked level would be reported as plainly
    // locked.
    if (isLevelRecentlyUnlocked(level, chapter))
    {
        return ChapterLevelLockedReason::recentlyUnlocked;
    }
    // Basic has no lower level to earn rods in, so its lock is put down to the chapter, even when
    // a teacher unlocked only another level.
    if (level == ChapterLevel::basic || chapterLocked)
    {
        return ChapterLevelLockedReason::chapterLocked;
    }
    return ChapterLevelLockedReason::levelLocked;
}

} // namespace kadenzo

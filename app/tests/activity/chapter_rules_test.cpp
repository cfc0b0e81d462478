// Which chapters and levels the course screens show locked, and why.
#include "models/classes/chapter_rules.h"

#include <gtest/gtest.h>

#include <array>

namespace kadenzo::test
{
namespace
{

// A level's panel: none when shown open.
using Panel = std::optional<ChapterLevelLockedReason>;
// An empty optional stands for an open panel, so a panel can be compared directly with the result
// of levelPanelLock.
constexpr Panel kOpen = std::nullopt;
constexpr Panel kRecently = ChapterLevelLockedReason::recentlyUnlocked;
constexpr Panel kLevel = ChapterLevelLockedReason::levelLocked;
constexpr Panel kChapter = ChapterLevelLockedReason::chapterLocked;

// The chapter lock and the three panels are checked separately because they can disagree. In a
// free course that is not a tutorial the chapter still counts as locked, yet its three panels are
// open.
TEST(ChapterRulesTest, ChapterAndLevelLocksFollowRodsTeacherUnlocksAndTheCourse)
{
    // Of `index`, the test uses just whether it is 0; 1, 2 and 3 are treated alike.
    struct Case
    {
        const char* name;
        int index;
        bool previousPassed;
        std::array<int, 3> teacherUnlocks; // basic, moderate, challenging
        int basicRods;
        int moderateRods;
        std::array<int, 2> recentlyUnlocked; // moderate, challenging
        int isFree;
        int isTutorial;
        bool chapterLocked;
        std::array<Panel, 3> panels; // basic, moderate, challenging
    };
    // Two basic rods leave moderate locked, while three of both kinds open the three levels of an
    // unlocked chapter. A teacher's moderate unlock opens the chapter and that level, but basic
    // stays locked by the chapter. The recently unlocked reason replaces the level lock for a
    // level that is not open; in the last row challenging is open, so its flag has no effect.
    const Case cases[] = {
        {"the first chapter with no rods",
         0,
         false,
         {0, 0, 0},
         0,
         0,
         {0, 0},
         0,
         0,
         false,
         {kOpen, kLevel, kLevel}},
        {"a teacher's moderate unlock after an unpassed chapter",
         3,
         false,
         {0, 1, 0},
         0,
         0,
         {0, 0},
         0,
         0,
         false,
         {kChapter, kOpen, kLevel}},
        {"moderate with two basic rods in an open chapter",
         2,
         true,
         {0, 0, 0},
         2,
         0,
         {0, 0},
         0,
         0,
         false,
         {kOpen, kLevel, kLevel}},
        {"a recently unlocked moderate that is not open",
         2,
         true,
         {0, 0, 0},
         0,
         0,
         {1, 0},
         0,
         0,
         false,
         {kOpen, kRecently, kLevel}},
        {"a locked chapter", 2, false, {0, 0, 0}, 3, 3, {0, 0}, 0, 0, true, {kChapter, kChapter, kChapter}},
        {"a free course that is not a tutorial",
         2,
         false,
         {0, 0, 0},
         0,
         0,
         {0, 0},
         1,
         0,
         true,
         {kOpen, kOpen, kOpen}},
        {"a free tutorial course",
         2,
         false,
         {0, 0, 0},
         0,
         0,
         {0, 0},
         1,
         1,
         true,
         {kChapter, kChapter, kChapter}},
        {"a passed chapter", 1, true, {0, 0, 0}, 3, 3, {0, 1}, 0, 0, false, {kOpen, kOpen, kOpen}},
    };
    // Same order as `panels`, since one index is used for both.
    const ChapterLevel levels[] = {ChapterLevel::basic, ChapterLevel::moderate, ChapterLevel::challenging};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Course course;
        course.isFree = c.isFree;
        course.isTutorial = c.isTutorial;
        Chapter previous;
        // Sits on the boundary: three moderate rods pass the previous chapter, two do not.
        previous.earnedModerateTensionRods = c.previousPassed ? 3 : 2;
        Chapter chapter;
        chapter.basicStudentUnlocked = c.teacherUnlocks[0];
        chapter.moderateStudentUnlocked = c.teacherUnlocks[1];
        chapter.challengingStudentUnlocked = c.teacherUnlocks[2];
        chapter.earnedBasicTensionRods = c.basicRods;
        chapter.earnedModerateTensionRods = c.moderateRods;
        chapter.recentlyUnlockedModerate = c.recentlyUnlocked[0];
        chapter.recentlyUnlockedChallenging = c.recentlyUnlocked[1];
        // The first chapter has no predecessor and gets null, which leaves it unlocked although
        // its row says previousPassed is false.
        const Chapter* before = c.index == 0 ? nullptr : &previous;

        // The course is not an argument here, so being free cannot change this answer; it affects
        // the panels below.
        EXPECT_EQ(isChapterLocked(chapter, before), c.chapterLocked);
        for (int level = 0; level < 3; ++level)
        {
            EXPECT_EQ(levelPanelLock(course, levels[level], chapter, before), c.panels[level])
                << "level " << level;
        }
    }
}

} // namespace
} // namespace kadenzo::test

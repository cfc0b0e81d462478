#pragma once

#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/enums/chapter_level.h"
#include "models/enums/chapter_level_locked_reason.h"

#include <optional>

namespace kadenzo
{

// When a chapter counts as passed, is open, and which of its levels are
// open, for every course screen. Pure functions of the stored records.
// `previous` is the chapter before `chapter` in its course, null for the
// first chapter.

// Three or more moderate tension rods.
bool isChapterPassed(const Chapter& chapter);
// A teacher unlocked any of its levels for the student.
bool isTeacherUnlocked(const Chapter& chapter);
// The first chapter never is; a later one is while the chapter before it is
// not passed, unless a teacher unlocked it.
bool isChapterLocked(const Chapter& chapter, const Chapter* previous);

bool isLevelOpen(ChapterLevel level, const Chapter& chapter, const Chapter* previous);
// Moderate and challenging levels the server marked as just unlocked;
// basic never is.
bool isLevelRecentlyUnlocked(ChapterLevel level, const Chapter& chapter);

// Why the level's panel is shown locked; none when it is shown open. A free
// course that is not a tutorial shows every level open.
std::optional<ChapterLevelLockedReason> levelPanelLock(const Course& course, ChapterLevel level,
                                                       const Chapter& chapter, const Chapter* previous);

} // namespace kadenzo

#pragma once

namespace kadenzo
{

// Why a chapter level's panel is locked. The panel texts follow this
// order; which reason applies is decided by levelPanelLock().
enum class ChapterLevelLockedReason
{
    recentlyUnlocked,
    levelLocked,
    chapterLocked,
};

} // namespace kadenzo

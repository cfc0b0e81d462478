#pragma once

namespace kadenzo
{

// The preference keys of the practice tutorial, shared by the session's
// start, its driver and its screen.
inline constexpr char kShowPracticeTutorialKey[] = "show_practice_tutorial";
inline constexpr char kShowedPracticeTutorialKey[] = "showed_practice_tutorial";

} // namespace kadenzo

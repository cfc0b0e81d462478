#pragma once

namespace kadenzo
{

// Fills the shell's hooks with the launch steps, the detected-kit screen,
// the tab-bar tour's popovers and the connection button. UI thread.
void installLaunchHooks();

} // namespace kadenzo

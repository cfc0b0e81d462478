#pragma once

namespace kadenzo
{

// Fills the shell's hooks with the launch steps, the tab-bar tour's
// popovers and the connection screen. UI thread.
void installLaunchHooks();

} // namespace kadenzo

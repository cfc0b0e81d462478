#pragma once

namespace kadenzo
{

class ScreenFactory;

// Fills the shell's hooks with the launch steps, the tab-bar tour's
// popovers and the connection screen; the launch steps open their pages
// through `screens`, which outlives the hooks. UI thread.
void installLaunchHooks(ScreenFactory& screens);

} // namespace kadenzo

#pragma once

namespace kadenzo
{

// Fills the shell's hook of the connection screen. UI thread.
void installLaunchHooks();

} // namespace kadenzo

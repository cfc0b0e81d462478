#pragma once

namespace kadenzo
{

class Clock;

// The clock of the transient overlay entries (toasts and banners leave
// after 10 s): the system's, unless a test set its own. UI thread.
Clock& overlayClock();
// Null goes back to the system's clock.
void setOverlayClock(Clock* clock);

} // namespace kadenzo

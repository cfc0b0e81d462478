#pragma once

namespace kadenzo
{

// The platform's display wake lock: while it is on, the display does not
// dim or sleep. UI thread only.
class WakeLock
{
public:
    virtual ~WakeLock() = default;

    virtual void enable() = 0;
    virtual void disable() = 0;
    virtual bool enabled() const = 0;
};

} // namespace kadenzo

#pragma once

namespace kadenzo
{

// The sensors as the activity tracking carries them: handed back to the
// device-text lookup of its dependencies, which knows what they are.
class SensorsState
{
public:
    virtual ~SensorsState() = default;
};

} // namespace kadenzo

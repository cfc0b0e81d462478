#pragma once

#include <cstdint>

namespace kadenzo
{
// Where the second-generation protocol sends its messages: one payload goes
// out as one SysEx frame on the set's port.
class V2Link
{
public:
    virtual ~V2Link() = default;

    // Sends one payload; a negative result means it did not go out (for
    // instance when the device is no longer listed).
    virtual int sendPayload(const uint8_t* payload, int length) = 0;
};
} // namespace kadenzo

#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kadenzo
{
// What a set's firmware transfer and stream decoding report (known as
// FOTAHandler::Listener).
class FOTAHandlerListener
{
public:
    virtual ~FOTAHandlerListener() = default;
    virtual void fotaStarted() = 0;
    virtual void fotaProgress(int percent) = 0;
    virtual void fotaResult(int code) = 0;
    virtual void fotaEnded() = 0;
    virtual void deviceText(const juce::String& text) = 0;
    virtual void rotateEvent(int16_t sensor, double heading, double pitch) = 0;
    virtual void moveEvent(int16_t sensor, int16_t x, int16_t y, int16_t z) = 0;
    virtual void buttonEvent(int16_t sensor, int16_t button, bool pressed) = 0;
    // Three hit values, the first extra byte, the sensor, the second extra byte.
    virtual void hitEvent(int16_t a, int16_t b, int16_t c, int16_t d, int16_t sensor, int16_t f) = 0;
};
} // namespace kadenzo

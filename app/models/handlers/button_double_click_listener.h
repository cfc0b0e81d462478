#pragma once

#include "services/devices/delayed_calls.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace kadenzo
{

class Clock;

// Runs an action on the second click of a double click: two clicks less
// than 500 ms apart. A single click is forgotten after one second, unless a
// newer click has taken its place by then. UI thread only.
class ButtonDoubleClickListener
{
public:
    static constexpr int kDoubleClickIntervalMs = 500;
    static constexpr int kResetDelayMs = 1000;

    explicit ButtonDoubleClickListener(Clock& clock) : m_clock(clock), m_resets(clock) {}

    void handleButtonClick(const std::function<void()>& action);

private:
    Clock& m_clock;
    DelayedCalls m_resets;
    std::optional<QDateTime> m_lastClick;
};

} // namespace kadenzo

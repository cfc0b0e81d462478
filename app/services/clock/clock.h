#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace kadenzo
{

// A pending one-shot action of a Clock. Destroying the handle cancels the
// action if it has not run yet.
class ClockTimer
{
public:
    virtual ~ClockTimer() = default;
};

// The wall clock and one-shot timers of the models. Models take a Clock so
// that tests can step time instead of waiting; the app uses systemClock().
// UI thread only: actions run on the UI thread.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    // Runs `action` once after `delay`, unless the returned handle is gone.
    [[nodiscard]] virtual std::unique_ptr<ClockTimer> singleShot(std::chrono::milliseconds delay,
                                                                 std::function<void()> action) = 0;
};

// The system's clock with QTimer-driven actions.
Clock& systemClock();

// The injected clock, else the system's: for services whose clock is
// optional (null stands for the system's).
Clock& clockOrSystem(Clock* clock);

} // namespace kadenzo

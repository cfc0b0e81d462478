#pragma once

#include <QObject>

#include <functional>

namespace kadenzo
{

// Delayed calls on the UI thread. Models take one so that tests can move
// time themselves (a manual clock) instead of waiting.
class Clock
{
public:
    virtual ~Clock() = default;

    // Calls `action` once, `milliseconds` from now, on the UI thread; never if
    // `context` is destroyed first.
    virtual void callAfter(int milliseconds, QObject* context, std::function<void()> action) = 0;
};

// The clock of the running app: one-shot precise timers.
class SystemClock : public Clock
{
public:
    void callAfter(int milliseconds, QObject* context, std::function<void()> action) override;

    // The process's one instance.
    static SystemClock& shared();
};

} // namespace kadenzo

#pragma once

#include <QObject>

#include <chrono>
#include <memory>

namespace kadenzo
{

class Clock;
class ClockTimer;

// A value from 0 to 1 that runs forward or in reverse over a fixed time on
// an injected clock, once or repeating, reporting each frame and where it
// rests. Its value is read from the clock, so a test that steps the clock
// reads the exact value. UI thread.
class ClockAnimation : public QObject
{
    Q_OBJECT
public:
    enum class Status
    {
        dismissed, // resting at 0
        forward,
        reverse,
        completed, // resting at 1
    };

    ClockAnimation(Clock& clock, std::chrono::milliseconds duration, QObject* parent = nullptr);
    ~ClockAnimation() override;

    double value() const;
    Status status() const { return m_status; }
    bool isAnimating() const { return m_status == Status::forward || m_status == Status::reverse; }

    // Runs from the current value to 1 (or 0); `from` sets the start first.
    void forward();
    void reverse();
    // Forward from 0, over and over.
    void repeat();
    void stop();
    // Stops and rests at the value.
    void setValue(double value);

signals:
    void valueChanged();
    void statusChanged(ClockAnimation::Status status);

private:
    void run(double target);
    void scheduleTick();
    void tick();
    double elapsedFraction() const;

    Clock& m_clock;
    std::chrono::milliseconds m_duration;
    Status m_status = Status::dismissed;
    double m_from = 0.0;   // value at the run's start
    double m_target = 0.0; // 0 or 1
    qint64 m_startMs = 0;
    bool m_repeat = false;
    std::unique_ptr<ClockTimer> m_tick;
};

} // namespace kadenzo

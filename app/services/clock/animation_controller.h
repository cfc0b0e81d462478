#pragma once

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace kadenzo
{

class FrameTicker;

// A value from 0 to 1 that runs towards a target over a duration, stepped
// by a frame ticker: the animations of the views. A run forward ends
// `completed`, a run backward `dismissed`, wherever its target lies.
// Without an injected ticker the controller owns one and runs it only while
// it animates; an injected ticker is started when needed and may be shared.
// UI thread.
class AnimationController : public QObject
{
    Q_OBJECT
public:
    enum class Status
    {
        dismissed, // stopped at the start of a backward run (or never run)
        forward,
        reverse,
        completed, // stopped at the end of a forward run
    };

    explicit AnimationController(std::chrono::milliseconds duration, FrameTicker* ticker = nullptr,
                                 QObject* parent = nullptr);
    ~AnimationController() override;

    double value() const { return m_value; }
    Status status() const { return m_status; }
    bool isAnimating() const { return m_running; }

    void setDuration(std::chrono::milliseconds duration) { m_duration = duration; }
    // The duration of backward runs; the forward duration until set.
    void setReverseDuration(std::chrono::milliseconds duration) { m_reverseDuration = duration; }
    std::chrono::milliseconds reverseDuration() const { return m_reverseDuration.value_or(m_duration); }

    // Runs to 1 (forward) or 0 (reverse) in the part of the duration that
    // the remaining distance takes.
    void forward();
    void reverse();
    // Runs forward to `target`; without a duration in the part of the
    // forward duration that the distance takes.
    void animateTo(double target, std::optional<std::chrono::milliseconds> duration = std::nullopt);
    // Runs backward to `target`, timed as animateTo with the reverse duration.
    void animateBack(double target, std::optional<std::chrono::milliseconds> duration = std::nullopt);
    // Stops and stands at `value`: dismissed at 0, completed at 1, else
    // the direction of the last run.
    void setValue(double value);
    void reset() { setValue(0.0); }
    void stop();

    FrameTicker* ticker() const { return m_ticker; }

signals:
    void valueChanged(double value);
    void statusChanged(kadenzo::AnimationController::Status status);

private:
    void run(double target, double durationMs, bool forwards);
    void tick();
    void setStatus(Status status);
    void finish();

    std::unique_ptr<FrameTicker> m_ownTicker;
    FrameTicker* m_ticker;
    std::chrono::milliseconds m_duration;
    std::optional<std::chrono::milliseconds> m_reverseDuration;
    double m_value = 0.0;
    Status m_status = Status::dismissed;
    bool m_running = false;
    bool m_forwards = true;
    double m_from = 0.0;
    double m_to = 0.0;
    double m_startMs = 0.0;
    double m_runMs = 0.0;
};

} // namespace kadenzo

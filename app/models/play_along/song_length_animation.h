#pragma once

#include <functional>

namespace kadenzo
{

// The session driver's song clock: a value from 0 to 1 (times the song's
// length, the song time) that runs forward at the song's pace while the
// song plays, or glides to a sought position. It is evaluated from its
// start value, start time and run length on the frame ticker's clock, so a
// value can be read at any moment, not only on frames. Plain state; the
// driver steps it. UI thread.
class SongLengthAnimation
{
public:
    enum class Curve
    {
        linear,
        easeInOutExpo,
    };

    double value() const { return m_value; }
    bool isAnimating() const { return m_animating; }
    // At 0 and not moving.
    bool isAtStart() const { return m_value == 0.0 && !m_animating; }
    int runLengthMs() const { return m_runLengthMs; }
    void setRunLengthMs(int ms) { m_runLengthMs = ms; }

    // Stops and sets the value.
    void setValue(double value);
    void stop(double nowMs);
    // Runs from `from` to 1 at one run length for the whole range.
    void forward(double from, double nowMs);
    // Glides to `target` over one run length along `curve`.
    void animateTo(double target, Curve curve, double nowMs);

    // The value at `nowMs` of the running animation (the value when stopped).
    double valueAt(double nowMs) const;
    // Moves to `nowMs`; returns true when it arrived at its end on this step.
    bool tick(double nowMs);

    static double easeInOutExpo(double t);

private:
    double m_value = 0.0;
    bool m_animating = false;
    int m_runLengthMs = 0;
    double m_from = 0.0;
    double m_target = 1.0;
    double m_startMs = 0.0;
    double m_spanMs = 0.0;
    Curve m_curve = Curve::linear;
};

} // namespace kadenzo

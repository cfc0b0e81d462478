#pragma once

#include <array>

namespace kadenzo
{

// The value of a slider over 0..1 that snaps to four positions (0, 1/3,
// 2/3, 1), whatever the number of its labels. The owner sets an initial
// value on each rebuild; only a different one moves the slider, so a rebuild
// does not undo the user's move.
class StepSliderValue
{
public:
    static constexpr std::array<double, 4> kPositions{0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};

    explicit StepSliderValue(double initialValue);

    // The closest position; a tie goes to the lower one (0.5 gives 1/3).
    static double snap(double x);

    // The owner's value on a rebuild.
    void setInitialValue(double initialValue);
    // The user moved the slider to `x`: the new value, snapped.
    double moveTo(double x);

    double value() const { return m_value; }

private:
    double m_initialValue;
    double m_value;
};

} // namespace kadenzo

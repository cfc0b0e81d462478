#include "utils/geometry/step_slider_value.h"

#include <cmath>

namespace kadenzo
{

StepSliderValue::StepSliderValue(double initialValue) : m_initialValue(initialValue), m_value(initialValue) {}

double StepSliderValue::snap(double x)
{
    // Thirds are not exact in binary: a distance counts as shorter only
    // beyond rounding, so a value halfway stays with the lower position.
    constexpr double kTolerance = 1e-9;
    double best = kPositions[0];
    for (double position : kPositions)
    {
        if (std::abs(x - position) < std::abs(x - best) - kTolerance)
        {
            best = position;
        }
    }
    return best;
}

void StepSliderValue::setInitialValue(double initialValue)
{
    if (initialValue != m_initialValue)
    {
        m_initialValue = initialValue;
        m_value = initialValue;
    }
}

double StepSliderValue::moveTo(double x)
{
    m_value = snap(x);
    return m_value;
}

} // namespace kadenzo

/*
 * Runs a value from 0 to 1 after a delay counted by the given clock.
 */
#include "widgets/play_along/summary/graph_reveal.h"

#include "services/clock/clock.h"

namespace kadenzo
{

GraphReveal::GraphReveal(Clock& clock, QObject* parent) : QVariantAnimation(parent)
{
    setDuration(400);
    setStartValue(0.0);
    setEndValue(1.0);
    setEasingCurve(QEasingCurve::OutCubic);
    setCurrentTime(0);
    m_start = clock.singleShot(std::chrono::milliseconds(600), [this] { start(); });
}

// Deleting through unique_ptr needs ClockTimer complete here.
GraphReveal::~GraphReveal() = default;

} // namespace kadenzo

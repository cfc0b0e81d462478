#pragma once

#include <QVariantAnimation>

#include <memory>

namespace kadenzo
{

class Clock;
class ClockTimer;

// The drawing progress of a result graph: 0 to 1 over 400 ms with an
// ease-out curve, started 600 ms after the graph is created (when it still
// exists). UI thread.
class GraphReveal : public QVariantAnimation
{
public:
    GraphReveal(Clock& clock, QObject* parent);
    ~GraphReveal() override;

    double progress() const { return currentValue().toDouble(); }

private:
    std::unique_ptr<ClockTimer> m_start;
};

} // namespace kadenzo

#pragma once

#include "services/clock/timer_set.h"

#include <QObject>

namespace kadenzo
{

// The one-shot actions on a clock that live as long as an owner object: an
// action outlives whatever started it and goes with the owner (a shared
// model whose state the action moves on). One set per owner and clock, made
// on first use as the owner's child. UI thread.
class OwnerTimers : public QObject
{
public:
    static TimerSet& of(QObject& owner, Clock& clock);

private:
    OwnerTimers(Clock& clock, QObject& owner);

    TimerSet m_timers;
};

} // namespace kadenzo

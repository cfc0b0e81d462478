/*
 * Turns delayed calls into one-shot Qt timers bound to a context object, through one instance
 * built on first use.
 */
#include "services/timing/clock.h"

#include <QTimer>

namespace kadenzo
{

void SystemClock::callAfter(int milliseconds, QObject* context, std::function<void()> action)
{
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, context, std::move(action));
}

SystemClock& SystemClock::shared()
{
    static SystemClock clock;
    return clock;
}

} // namespace kadenzo

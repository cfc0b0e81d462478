/*
 * Remembers the time of a first click and, when a second follows soon enough, forgets it and runs
 * the action handed in with that second click.
 */
#include "models/handlers/button_double_click_listener.h"

#include "services/clock/clock.h"

namespace kadenzo
{

void ButtonDoubleClickListener::handleButtonClick(const std::function<void()>& action)
{
    const QDateTime now = m_clock.now();
    // A click at 0 ms pairs with one at 499 ms; one at 500 ms starts a new pair.
    if (!m_lastClick || m_lastClick->msecsTo(now) >= kDoubleClickIntervalMs)
    {
        m_lastClick = now;
        // Clears only this click: a newer single click keeps its own second.
        m_resets.after(std::chrono::milliseconds(kResetDelayMs),
                       [this, now]
                       {
                           if (m_lastClick == now)
                           {
                               m_lastClick.reset();
                           }
                       });
        return;
    }
    m_lastClick.reset();
    if (action)
    {
        action();
    }
}

} // namespace kadenzo

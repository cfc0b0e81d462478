/*
 * Runs a dialog's pressed action once, a short delay after the first press, and lets the busy flag
 * turn away later ones.
 */
#include "widgets/dialogs/delayed_dialog_action.h"

#include "services/clock/clock.h"
#include "widgets/dialogs/dialog_card.h"

#include <QWidget>

#include <chrono>

namespace kadenzo
{

DelayedDialogAction::DelayedDialogAction(QWidget* dialog) : m_dialog(dialog) {}

// Defined here because destroying the unique_ptr needs the complete ClockTimer, which the header
// only declares.
DelayedDialogAction::~DelayedDialogAction() = default;

void DelayedDialogAction::setClock(Clock* clock)
{
    m_clock = clock;
}

void DelayedDialogAction::run(QWidget* input, std::function<void()> action)
{
    if (m_busy)
    {
        return;
    }
    // Busy for good: the action closes the dialog.
    m_busy = true;
    input->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    Clock& clock = clockOrSystem(m_clock);
    m_pending = clock.singleShot(std::chrono::milliseconds(kDelayMs),
                                 [this, action = std::move(action)]
                                 {
                                     // The dialog may have been closed or covered during the
                                     // delay; then the action is dropped.
                                     if (KadenzoDialog::isShown(m_dialog) && action)
                                     {
                                         action();
                                     }
                                 });
}

} // namespace kadenzo

#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace kadenzo
{

class Clock;
class ClockTimer;

// The pressed action of a dialog whose buttons act a moment after the
// press: the first press makes the dialog busy for good (the widget that
// holds its buttons stops taking mouse input, without greying) and runs the
// action kDelayMs later, if the dialog is still shown then; later presses
// do nothing. The action closes the dialog. Owned by the dialog; UI thread.
class DelayedDialogAction
{
public:
    explicit DelayedDialogAction(QWidget* dialog);
    ~DelayedDialogAction();

    DelayedDialogAction(const DelayedDialogAction&) = delete;
    DelayedDialogAction& operator=(const DelayedDialogAction&) = delete;

    // The clock of the delay (the system's when null).
    void setClock(Clock* clock);

    bool isBusy() const { return m_busy; }
    // Blocks `input` and runs `action` (when set) after the delay; ignored
    // while busy.
    void run(QWidget* input, std::function<void()> action);

    static constexpr int kDelayMs = 100;

private:
    QWidget* m_dialog;
    Clock* m_clock = nullptr;
    bool m_busy = false;
    std::unique_ptr<ClockTimer> m_pending;
};

} // namespace kadenzo

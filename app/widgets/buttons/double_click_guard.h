#pragma once

#include <QObject>

class QWidget;

namespace kadenzo
{

// Keeps a control that has just come under the pointer from taking the
// second click of a double click whose first click went to what was there
// before: a click on pause puts the paused bar's close button in the pause
// button's place, and a quick second click at that spot must not close the
// session. The window system tells that second press apart by the style
// hints' double-click time and distance: it reaches the widgets as a
// double-click event instead of a press. The guarded control takes such an
// event only when it got a press itself within the double-click time
// before (its own double click); otherwise the event and the release after
// it are dropped. A click after the double-click time is a click as ever.
//
// An event filter on the control and a child of it; lives on the control's
// (the UI) thread.
class DoubleClickGuard : public QObject
{
    Q_OBJECT
public:
    // Guards `control` for as long as it lives.
    static DoubleClickGuard* install(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DoubleClickGuard(QWidget* control);

    // The time stamp of the last press the control got, when it got one.
    bool m_pressed = false;
    quint64 m_pressedAt = 0;
    // A dropped double click's release is still to come.
    bool m_dropRelease = false;
};

} // namespace kadenzo

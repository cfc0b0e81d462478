/*
 * Remembers the time of the control's last press and measures each double-click event against it.
 * One without a recent enough press is swallowed together with its release, while other events go
 * on to the control. A new press ends a pending drop, so its own release gets through.
 */
#include "widgets/buttons/double_click_guard.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

namespace kadenzo
{

DoubleClickGuard::DoubleClickGuard(QWidget* control) : QObject(control)
{
    setObjectName(QStringLiteral("doubleClickGuard"));
    control->installEventFilter(this);
}

DoubleClickGuard* DoubleClickGuard::install(QWidget* control)
{
    return new DoubleClickGuard(control);
}

bool DoubleClickGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type())
    {
    case QEvent::MouseButtonPress:
        m_pressed = true;
        m_pressedAt = static_cast<QMouseEvent*>(event)->timestamp();
        m_dropRelease = false;
        break;
    case QEvent::MouseButtonDblClick:
    {
        const quint64 at = static_cast<QMouseEvent*>(event)->timestamp();
        const auto interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        // With a press at 1000 and an interval of 400, an event at 1300 passes and one at 1500 is
        // dropped.
        if (m_pressed && at >= m_pressedAt && at - m_pressedAt <= interval)
        {
            break; // the second click of the control's own double click
        }
        // The first click went to what was here before the control.
        m_dropRelease = true;
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_dropRelease)
        {
            m_dropRelease = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kadenzo

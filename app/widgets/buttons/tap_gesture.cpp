/*
 * Tracks a left press in m_down and runs the action when the release falls inside the widget.
 */
#include "widgets/buttons/tap_gesture.h"

#include <QMouseEvent>
#include <QWidget>

namespace kadenzo
{

TapGesture::TapGesture(QWidget* widget, std::function<void()> onTap)
    : m_widget(widget), m_onTap(std::move(onTap))
{
}

void TapGesture::press(const QMouseEvent& event)
{
    if (event.button() == Qt::LeftButton)
    {
        m_down = true;
        m_widget->update();
    }
}

void TapGesture::release(const QMouseEvent& event)
{
    const bool wasDown = m_down;
    // Cleared before the action runs, since afterwards the widget, and this object with it, may be
    // gone.
    m_down = false;
    m_widget->update();
    if (wasDown && m_widget->rect().contains(event.position().toPoint()) && m_onTap)
    {
        // A copy: the action may replace or delete the widget.
        const std::function<void()> tap = m_onTap;
        tap();
    }
}

} // namespace kadenzo

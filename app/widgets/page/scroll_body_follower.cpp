#include "widgets/page/scroll_body_follower.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>

namespace kadenzo
{

ScrollBodyFollower::ScrollBodyFollower(QScrollArea* scroll) : QObject(scroll), m_scroll(scroll)
{
    if (QWidget* body = scroll->widget())
    {
        body->installEventFilter(this);
    }
}

bool ScrollBodyFollower::eventFilter(QObject* watched, QEvent* event)
{
    // After the body's layout has run, and when the body shows (its texts
    // may have wrapped anew while it was hidden), the area lays it out anew.
    if ((event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) && m_scroll &&
        watched == m_scroll->widget())
    {
        QCoreApplication::postEvent(m_scroll, new QEvent(QEvent::LayoutRequest));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kadenzo

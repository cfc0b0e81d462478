/*
 * Attaches a left-button scroller to the viewport and removes its press delay. The properties are
 * read as a copy, so they must be set back to take effect.
 */
#include "utils/context/draggable_scroll_behavior.h"

#include <QAbstractScrollArea>
#include <QScroller>
#include <QScrollerProperties>

namespace kadenzo
{

void applyDraggableScrollBehavior(QAbstractScrollArea* view)
{
    QScroller::grabGesture(view->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller* scroller = QScroller::scroller(view->viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    scroller->setScrollerProperties(properties);
}

} // namespace kadenzo

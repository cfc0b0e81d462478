/*
 * Sets up scroll areas that let the background behind them show through.
 */
#include "widgets/page/transparent_scroll_area.h"

#include "widgets/page/scroll_body_follower.h"

#include <QScrollArea>

namespace kadenzo
{

QScrollArea* transparentScrollArea(QWidget* body, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    placeTransparentBody(scroll, body);
    return scroll;
}

void placeTransparentBody(QScrollArea* scroll, QWidget* body)
{
    scroll->setWidget(body);
    body->setAutoFillBackground(false);
    // Drops the follower of an earlier body, so that the area has one at a time. A new area has
    // none, and deleting null does nothing.
    delete scroll->findChild<ScrollBodyFollower*>(QString(), Qt::FindDirectChildrenOnly);
    new ScrollBodyFollower(scroll);
}

} // namespace kadenzo

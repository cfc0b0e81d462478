#include "widgets/page/transparent_scroll_area.h"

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
}

} // namespace kadenzo

#include "widgets/page/transparent_scroll_area.h"

#include <QScrollArea>

namespace kadenzo
{

QScrollArea* transparentScrollArea(QWidget* body, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    return scroll;
}

} // namespace kadenzo

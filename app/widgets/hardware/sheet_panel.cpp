/*
 * Paints a bottom sheet's white background, leaving the area outside its upper corners clear.
 */
#include "widgets/hardware/sheet_panel.h"

#include <QPainter>
#include <QPainterPath>

namespace kadenzo
{

SheetPanel::SheetPanel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void SheetPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF box = rect();
    // The shape reaches 20 below the widget, so its lower rounded corners are clipped off.
    path.addRoundedRect(box.adjusted(0, 0, 0, kRadius), kRadius, kRadius);
    painter.setClipRect(box);
    painter.fillPath(path, Qt::white);
}

} // namespace kadenzo

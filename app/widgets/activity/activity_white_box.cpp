/*
 * Paints the widget's whole rectangle as a smooth white rounded shape without an outline, leaving
 * the corners outside the curve unpainted.
 */
#include "widgets/activity/activity_white_box.h"

#include <QPainter>
#include <QPainterPath>

namespace kadenzo
{

ActivityWhiteBox::ActivityWhiteBox(QWidget* parent) : QWidget(parent) {}

void ActivityWhiteBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

} // namespace kadenzo

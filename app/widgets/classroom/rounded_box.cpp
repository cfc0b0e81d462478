/*
 * Fills its whole area with one colour in a rounded shape.
 */
#include "widgets/classroom/rounded_box.h"

#include <QPainter>

namespace kadenzo
{

RoundedBox::RoundedBox(QColor color, double radius, QWidget* parent)
    : QWidget(parent), m_color(color), m_radius(radius)
{
}

void RoundedBox::setColor(const QColor& color)
{
    // Setting the same colour again causes no repaint, so owners may call this on each refresh.
    if (color != m_color)
    {
        m_color = color;
        update();
    }
}

void RoundedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

} // namespace kadenzo

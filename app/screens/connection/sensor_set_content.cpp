/*
 * Stacks a sensor-set page's three widgets and places them by hand on each resize, without a
 * layout.
 */
#include "screens/connection/sensor_set_content.h"

#include "widgets/hardware/sensor_set_frame.h"

#include <QResizeEvent>

namespace kadenzo
{

SensorSetContent::SensorSetContent(SensorSetFrame* frame, QWidget* title, QWidget* bottom, int bottomWidth)
    : m_frame(frame), m_title(title), m_bottom(bottom), m_bottomWidth(bottomWidth)
{
    frame->setParent(this);
    title->setParent(this);
    bottom->setParent(this);
    // The frame covers the whole content, so the other two must lie above it.
    title->raise();
    bottom->raise();
}

void SensorSetContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_frame->setGeometry(rect());
    const QSize title = m_title->sizeHint();
    m_title->setGeometry((width() - title.width()) / 2, 8, title.width(), title.height());
    const int bottomWidth = m_bottomWidth > 0 ? m_bottomWidth : width();
    const int bottomHeight = m_bottom->sizeHint().height();
    // At a width of 400 and a bottomWidth of 220 the control starts at x 90.
    m_bottom->setGeometry((width() - bottomWidth) / 2, height() - 16 - bottomHeight, bottomWidth,
                          bottomHeight);
}

} // namespace kadenzo

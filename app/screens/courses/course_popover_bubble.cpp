/*
 * Hands the stored chapter index to a popover painter built anew on each repaint, covering the
 * widget's whole size; setting the index schedules such a repaint.
 */
#include "screens/courses/course_popover_bubble.h"

#include "utils/painters/popover_painter.h"

#include <QPainter>

namespace kadenzo
{

CoursePopoverBubble::CoursePopoverBubble(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("popoverBubble"));
}

void CoursePopoverBubble::setIndex(int index)
{
    m_index = index;
    update();
}

void CoursePopoverBubble::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PopoverPainter(m_index).paint(painter, QSizeF(size()));
}

} // namespace kadenzo

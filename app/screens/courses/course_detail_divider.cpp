/*
 * Draws a one-pixel line by filling its whole rectangle, so its layout alone decides the line's
 * length.
 */
#include "screens/courses/course_detail_divider.h"

#include "utils/styles/theme.h"

#include <QPainter>

namespace kadenzo
{

CourseDetailDivider::CourseDetailDivider(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
}

void CourseDetailDivider::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Theme::divider);
}

} // namespace kadenzo

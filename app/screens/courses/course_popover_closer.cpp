/*
 * Turns any mouse press into a call of the given callback, and accepts wheel events so that they
 * don't propagate to the parent.
 */
#include "screens/courses/course_popover_closer.h"

#include <QWheelEvent>

namespace kadenzo
{

CoursePopoverCloser::CoursePopoverCloser(std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_close(std::move(close))
{
    setObjectName(QStringLiteral("popoverCloser"));
}

void CoursePopoverCloser::mousePressEvent(QMouseEvent*)
{
    m_close();
}

void CoursePopoverCloser::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

} // namespace kadenzo

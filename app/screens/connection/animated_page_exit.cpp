/*
 * Ends a page in two steps: close() runs the animation backward, and statusChanged(), which the
 * page has to forward, pops the page once the status is dismissed.
 */
#include "screens/connection/animated_page_exit.h"

#include "services/clock/animation_controller.h"
#include "widgets/navigation/navigator.h"

namespace kadenzo
{

AnimatedPageExit::AnimatedPageExit(QWidget* page, AnimationController* controller)
    : m_page(page), m_controller(controller)
{
}

void AnimatedPageExit::close()
{
    m_closing = true;
    m_controller->reverse();
}

bool AnimatedPageExit::handleBackRequest()
{
    if (!m_closing)
    {
        close();
    }
    else if (m_closed)
    {
        // Reached when the first pop was skipped because another page lay on top; this request
        // tries again.
        pop();
    }
    return true;
}

void AnimatedPageExit::statusChanged()
{
    if (m_closing && !m_closed && m_controller->status() == AnimationController::Status::dismissed)
    {
        m_closed = true;
        pop();
    }
}

void AnimatedPageExit::pop()
{
    // Navigator::pop() names no page, so this one must be on top.
    if (Navigator* navigator = Navigator::of(m_page); navigator && navigator->currentPage() == m_page)
    {
        navigator->pop();
    }
}

} // namespace kadenzo

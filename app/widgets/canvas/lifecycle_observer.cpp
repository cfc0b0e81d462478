/*
 * Turns a window's visibility changes into resumed and paused signals, emitting only when the
 * state flips, so going from windowed to maximised is silent.
 */
#include "widgets/canvas/lifecycle_observer.h"

namespace kadenzo
{

LifecycleObserver::LifecycleObserver(QWindow* window, QObject* parent)
    : QObject(parent), m_window(window), m_resumed(window && isResumed(window->visibility()))
{
    if (window)
    {
        connect(window, &QWindow::visibilityChanged, this, &LifecycleObserver::visibilityChanged);
    }
}

bool LifecycleObserver::isResumed(QWindow::Visibility visibility)
{
    return visibility != QWindow::Hidden && visibility != QWindow::Minimized;
}

void LifecycleObserver::visibilityChanged(QWindow::Visibility visibility)
{
    const bool resumedNow = isResumed(visibility);
    if (resumedNow == m_resumed)
    {
        return;
    }
    // Stored before emitting, so a slot that changes the visibility again is compared with the new
    // state.
    m_resumed = resumedNow;
    if (resumedNow)
    {
        emit resumed();
    }
    else
    {
        emit paused();
    }
}

} // namespace kadenzo

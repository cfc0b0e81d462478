/*
 * Runs the rebuild at once when no mouse button is down; otherwise watches the whole application's
 * events for a release, then asks again. `rebuild` must not be empty.
 */
#include "widgets/page/rebuild_after_release.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>

namespace kadenzo
{

RebuildAfterRelease::RebuildAfterRelease(std::function<void()> rebuild, QObject* parent)
    : QObject(parent), m_rebuild(std::move(rebuild))
{
}

void RebuildAfterRelease::request()
{
    if (m_waiting)
    {
        return;
    }
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
    {
        m_rebuild();
        return;
    }
    m_waiting = true;
    qApp->installEventFilter(this);
}

bool RebuildAfterRelease::eventFilter(QObject* watched, QEvent* event)
{
    if (m_waiting && event->type() == QEvent::MouseButtonRelease)
    {
        // Cleared so that the delayed request() is not turned away. It checks the buttons afresh
        // and waits again if another is still held.
        m_waiting = false;
        qApp->removeEventFilter(this);
        // Once the release has reached the button it belongs to.
        QTimer::singleShot(0, this, [this] { request(); });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kadenzo

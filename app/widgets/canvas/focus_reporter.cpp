/*
 * Watches the application's events for focus changes and, once control is back in the event loop,
 * tells the callback whether the widget then holding the focus accepts input-method text. The
 * filter only schedules, so a FocusOut and FocusIn sent together yield one report.
 */
#include "widgets/canvas/focus_reporter.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTimer>

namespace kadenzo
{

FocusReporter::FocusReporter(QGraphicsView* canvas, std::function<void(bool)> report, QObject* parent)
    : QObject(parent), m_canvas(canvas), m_report(std::move(report))
{
    qApp->installEventFilter(this);
}

QWidget* FocusReporter::focusedWidget() const
{
    return focusedWidget(m_canvas);
}

QWidget* FocusReporter::focusedWidget(const QGraphicsView* canvas)
{
    QWidget* focus = QApplication::focusWidget();
    if (canvas && focus == canvas && canvas->scene())
    {
        // While a proxied widget has the keys, the application's focus widget is the view, so the
        // scene's focus item leads further in. Without a focused inner widget the proxy's own
        // widget is returned.
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(canvas->scene()->focusItem()))
        {
            QWidget* inner = proxy->widget() ? proxy->widget()->focusWidget() : nullptr;
            return inner && inner->hasFocus() ? inner : proxy->widget();
        }
    }
    return focus;
}

bool FocusReporter::focusTakesText(const QGraphicsView* canvas)
{
    const QWidget* focus = focusedWidget(canvas);
    return focus != nullptr && focus->testAttribute(Qt::WA_InputMethodEnabled);
}

bool FocusReporter::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && watched->isWidgetType() &&
        !m_pending)
    {
        // After the event, once the focus has settled.
        m_pending = true;
        QTimer::singleShot(0, this, &FocusReporter::report);
    }
    return QObject::eventFilter(watched, event);
}

void FocusReporter::report()
{
    // Cleared before the callback, so a focus change made inside it schedules another report.
    m_pending = false;
    m_report(focusTakesText(m_canvas));
}

} // namespace kadenzo

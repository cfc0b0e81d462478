/*
 * Keeps a stack of routes as child widgets lying over one another, and shows, animates and closes
 * them. Pages and dialogs both end in addRoute, which puts the route on the stack and starts its
 * transition; what it covers is hidden only once that has finished. Closing takes the top route
 * off, uncovers what lies below and runs the route's callback last. The stack holds at least the
 * first page from the constructor on, and code that reads its top relies on that.
 */
#include "widgets/navigation/navigator.h"

#include "widgets/canvas/canvas_opacity_effect.h"
#include "widgets/navigation/back_request_handler.h"
#include "widgets/navigation/dialog_route.h"
#include "widgets/navigation/overlay_layer.h"

#include <QLoggingCategory>
#include <QPropertyAnimation>

namespace kadenzo
{

namespace
{
// Each page as it is shown, by class: a developer's trace of where the user
// went (debug, off unless asked for).
Q_LOGGING_CATEGORY(navigationLog, "kadenzo.navigation")
} // namespace

Navigator::Navigator(QWidget* firstPage, QWidget* parent) : QWidget(parent), m_overlay(new OverlayLayer(this))
{
    setObjectName(QStringLiteral("navigator"));
    firstPage->setParent(this);
    m_routes.push_back(Route{firstPage, firstPage, {}, true});
    qCDebug(navigationLog) << "page shown:" << firstPage->metaObject()->className();
    firstPage->setGeometry(rect());
    firstPage->show();
}

Navigator::~Navigator() = default;

Navigator* Navigator::of(const QWidget* widget)
{
    // Starts at the parent, so a navigator passed in yields the one around it, not itself.
    for (QWidget* parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget())
    {
        if (auto* navigator = qobject_cast<Navigator*>(parent))
        {
            return navigator;
        }
    }
    return nullptr;
}

QWidget* Navigator::currentPage() const
{
    return m_routes.back().content;
}

QWidget* Navigator::firstPage() const
{
    return m_routes.front().content;
}

void Navigator::push(QWidget* page, const PushOptions& options, Closed closed)
{
    const PageTransition transition = transitionFor(options);
    // With only the first page on the stack, replace acts as a plain push and that page stays.
    if (options.replace && m_routes.size() > 1)
    {
        // The replaced route closes; its pusher learns of it as of a pop.
        Route replaced = m_routes.back();
        m_routes.pop_back();
        closeRoute(replaced);
    }
    page->setParent(this);
    addRoute(Route{page, page, std::move(closed), true, options.refusesBack}, transition);
}

void Navigator::showDialog(QWidget* content, const DialogOptions& options, Closed closed,
                           const PageTransition& transition)
{
    auto* frame = new DialogRoute(content, options, this);
    connect(frame, &DialogRoute::barrierTapped, this,
            [this, frame]
            {
                // A tap counts only while this dialog is on top, since pop() would otherwise close
                // another route.
                if (!m_routes.empty() && m_routes.back().frame == frame)
                {
                    pop();
                }
            });
    addRoute(Route{frame, content, std::move(closed), false, !options.backDismissible}, transition);
}

bool Navigator::handleBack()
{
    if (m_routes.size() > 1 && m_routes.back().refusesBack)
    {
        return true;
    }
    return maybePop();
}

bool Navigator::maybePop()
{
    if (m_routes.size() > 1 && m_routes.back().content)
    {
        // The page itself, or the page inside a popup's frame.
        QWidget* content = m_routes.back().content;
        // The content is tried first, then its descendants. Only the first handler found gets the
        // request; if it declines, the route is popped.
        auto* handler = dynamic_cast<BackRequestHandler*>(content);
        if (!handler)
        {
            for (QWidget* child : content->findChildren<QWidget*>())
            {
                if ((handler = dynamic_cast<BackRequestHandler*>(child)))
                {
                    break;
                }
            }
        }
        if (handler && handler->handleBackRequest())
        {
            return true;
        }
    }
    return pop();
}

void Navigator::addRoute(Route route, const PageTransition& transition)
{
    m_lastTransition = transition;
    qCDebug(navigationLog) << "page shown:" << route.content->metaObject()->className();
    QWidget* frame = route.frame;
    m_routes.push_back(std::move(route));
    frame->setGeometry(rect());
    frame->show();
    frame->raise();
    // The new frame was just raised over its siblings, so the overlay has to be raised again to
    // stay above it.
    m_overlay->raise();
    if (transition.kind == TransitionKind::standard)
    {
        auto* slide = new QPropertyAnimation(frame, "pos", frame);
        slide->setDuration(transition.durationMs);
        // Starts a quarter of the width to the right: in a navigator 800 pixels wide, x runs from
        // 200 to 0.
        slide->setStartValue(QPoint(width() / 4, 0));
        slide->setEndValue(QPoint(0, 0));
        slide->setEasingCurve(QEasingCurve::OutCubic);
        // Hiding the covered page any earlier would leave a blank strip beside the sliding one.
        connect(slide, &QPropertyAnimation::finished, this, &Navigator::updateVisibility);
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
    else if (transition.kind == TransitionKind::fade)
    {
        auto* effect = new CanvasOpacityEffect(frame);
        frame->setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", effect);
        fade->setDuration(transition.durationMs);
        fade->setEasingCurve(QEasingCurve::OutCubic);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        connect(fade, &QPropertyAnimation::finished, frame,
                [this, frame]
                {
                    frame->setGraphicsEffect(nullptr);
                    updateVisibility();
                });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    else
    {
        updateVisibility();
    }
}

bool Navigator::pop()
{
    if (m_routes.size() <= 1)
    {
        return false;
    }
    Route route = m_routes.back();
    m_routes.pop_back();
    // Shows the route below before the top one is hidden, and before the callback, which may
    // itself open or close routes.
    updateVisibility();
    closeRoute(std::move(route));
    return true;
}

void Navigator::popToFirst()
{
    while (pop())
    {
    }
}

void Navigator::closeRoute(Route route)
{
    if (route.frame)
    {
        route.frame->hide();
        // Deletion waits for the event loop, because the call may come from a widget inside the
        // frame that is still handling its event.
        route.frame->deleteLater();
    }
    if (route.closed)
    {
        route.closed();
    }
}

void Navigator::updateVisibility()
{
    // Routes below the top opaque route are hidden; dialogs keep theirs.
    bool covered = false;
    // Runs from the top down: with page A, page B and a dialog, the dialog and B are shown, B then
    // sets `covered`, and A is hidden.
    for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it)
    {
        if (it->frame)
        {
            it->frame->setVisible(!covered);
        }
        covered = covered || it->opaque;
    }
}

void Navigator::resizeEvent(QResizeEvent* event)
{
    // Hidden frames are resized too, so they fit when they are shown again.
    for (const Route& route : m_routes)
    {
        if (route.frame)
        {
            route.frame->setGeometry(rect());
        }
    }
    m_overlay->setGeometry(rect());
    QWidget::resizeEvent(event);
}

} // namespace kadenzo

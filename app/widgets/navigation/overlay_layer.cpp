/*
 * Keeps the layer's mask and visibility in step with its entries: an event filter watches each
 * child from the moment it is added, and a move, resize, show, hide or removal computes the mask
 * anew. With no entry showing, the layer hides itself.
 */
#include "widgets/navigation/overlay_layer.h"

#include <QChildEvent>
#include <QEvent>
#include <QVariant>

namespace kadenzo
{

OverlayLayer::OverlayLayer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("overlayLayer"));
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void OverlayLayer::insert(QWidget* entry)
{
    entry->setParent(this);
    entry->show();
    entry->raise();
    updateMask();
}

bool OverlayLayer::event(QEvent* event)
{
    if (event->type() == QEvent::ChildAdded)
    {
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    }
    if (event->type() == QEvent::ChildRemoved)
    {
        updateMask();
    }
    return QWidget::event(event);
}

bool OverlayLayer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type())
    {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        updateMask();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayLayer::updateMask()
{
    QRegion region;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    {
        // Tests isHidden and not isVisible: while the layer is hidden, its children all count as
        // not visible, and the layer would never come back.
        if (child->isHidden())
        {
            continue;
        }
        const QVariant hit = child->property("overlayHitRect");
        // A hit rectangle at (10, 10) in an entry at (50, 20) lands at (60, 30) in the layer.
        region += hit.isValid() ? hit.toRect().translated(child->pos()) : child->geometry();
    }
    if (region.isEmpty())
    {
        hide();
        return;
    }
    setMask(region);
    show();
    raise();
}

} // namespace kadenzo

/*
 * Wraps a child widget and passes the mouse events that reach the area to a TapGesture, which
 * decides what counts as a tap.
 */
#include "widgets/buttons/tap_area.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace kadenzo
{

TapArea::TapArea(QWidget* child, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_child(child), m_tap(this, std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Also makes the area the child's parent, so they are destroyed together.
    layout->addWidget(m_child);
}

void TapArea::mousePressEvent(QMouseEvent* event)
{
    m_tap.press(*event);
}

void TapArea::mouseReleaseEvent(QMouseEvent* event)
{
    m_tap.release(*event);
}

} // namespace kadenzo

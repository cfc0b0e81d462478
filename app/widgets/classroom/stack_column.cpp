/*
 * Stacks child widgets by measuring, placing and hiding them itself. Changes to margins, spacing
 * or the list go through changed(), which drops the cached height, places the children and
 * notifies the parent. heightForWidth() and place() must count margins and gaps alike, or the
 * column's height would not fit its content. Widgets hidden by the shown area keep their slot, so
 * scrolling never moves the others.
 */
#include "widgets/classroom/stack_column.h"

#include <QChildEvent>
#include <QEvent>

#include <algorithm>

namespace kadenzo
{

namespace
{
int heightAt(const QWidget* widget, int width)
{
    const int height =
        widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    // setGeometry() applies the same limits, so without the clamp the next widget would be placed
    // from a height this one does not have.
    return std::clamp(height, widget->minimumHeight(), widget->maximumHeight());
}
} // namespace

StackColumn::StackColumn(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void StackColumn::setMargins(const QMargins& margins)
{
    m_margins = margins;
    changed();
}

void StackColumn::setSpacing(int spacing)
{
    m_spacing = spacing;
    changed();
}

void StackColumn::addWidget(QWidget* widget)
{
    QList<QWidget*> widgets = m_widgets;
    widgets.append(widget);
    setWidgets(widgets);
}

void StackColumn::setWidgets(const QList<QWidget*>& widgets)
{
    for (QWidget* old : std::as_const(m_widgets))
    {
        if (!old->isHidden() && !widgets.contains(old))
        {
            old->hide();
        }
    }
    m_widgets = widgets;
    for (QWidget* widget : std::as_const(m_widgets))
    {
        // setParent() hides the widget; updateShown() below shows it again if it belongs in view.
        if (widget->parentWidget() != this)
        {
            widget->setParent(this);
        }
    }
    // Placed before they show, so that nothing is drawn at a stale place.
    changed();
    updateShown();
}

void StackColumn::setShownArea(std::function<QRect()> area)
{
    m_shownArea = std::move(area);
    updateShown();
}

void StackColumn::updateShown()
{
    const QRect area = m_shownArea ? m_shownArea() : QRect();
    for (QWidget* widget : std::as_const(m_widgets))
    {
        const bool shown = !m_shownArea || widget->geometry().intersects(area);
        // Showing or hiding a child can send this column a LayoutRequest, which calls this method
        // again. Acting only on a difference lets that settle.
        if (widget->isHidden() == shown)
        {
            widget->setVisible(shown);
        }
    }
}

int StackColumn::heightForWidth(int width) const
{
    // Only the last width is remembered. With no margins, heights of 40 and 60 and a spacing of 8
    // give 108.
    if (width == m_cachedWidth)
    {
        return m_cachedHeight;
    }
    const int inner = std::max(0, width - m_margins.left() - m_margins.right());
    int height = 0;
    int stacked = 0;
    for (const QWidget* widget : m_widgets)
    {
        height += heightAt(widget, inner) + (stacked > 0 ? m_spacing : 0);
        ++stacked;
    }
    m_cachedWidth = width;
    m_cachedHeight = height + m_margins.top() + m_margins.bottom();
    return m_cachedHeight;
}

QSize StackColumn::sizeHint() const
{
    int width = 0;
    for (const QWidget* widget : m_widgets)
    {
        width = std::max(width, widget->sizeHint().width());
    }
    width += m_margins.left() + m_margins.right();
    return {width, heightForWidth(width)};
}

QSize StackColumn::minimumSizeHint() const
{
    return {0, 0};
}

bool StackColumn::event(QEvent* event)
{
    switch (event->type())
    {
    case QEvent::LayoutRequest:
        // A child was shown, hidden or changed its size.
        changed();
        if (m_shownArea)
        {
            updateShown();
        }
        return true;
    case QEvent::ChildRemoved:
        // The child may be partly destroyed, so only its pointer is compared, and it must leave
        // the list before changed() measures the rest.
        m_widgets.removeAll(static_cast<QChildEvent*>(event)->child());
        changed();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void StackColumn::resizeEvent(QResizeEvent*)
{
    place();
    if (m_shownArea)
    {
        updateShown();
    }
}

void StackColumn::changed()
{
    m_cachedWidth = -1;
    place();
    updateGeometry();
}

void StackColumn::place()
{
    const int inner = std::max(0, width() - m_margins.left() - m_margins.right());
    int y = m_margins.top();
    for (QWidget* widget : std::as_const(m_widgets))
    {
        const int height = heightAt(widget, inner);
        widget->setGeometry(m_margins.left(), y, inner, height);
        y += height + m_spacing;
    }
}

} // namespace kadenzo

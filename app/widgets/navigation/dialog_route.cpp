/*
 * Paints the barrier and places the dialog's content on it at each resize. The content's geometry
 * also decides whether a press counts as one on the barrier.
 */
#include "widgets/navigation/dialog_route.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kadenzo
{

DialogRoute::DialogRoute(QWidget* content, const DialogOptions& options, QWidget* parent)
    : QWidget(parent), m_content(content), m_options(options)
{
    setObjectName(QStringLiteral("dialogRoute"));
    content->setParent(this);
    content->show();
}

void DialogRoute::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), m_options.barrierColor);
}

void DialogRoute::mousePressEvent(QMouseEvent* event)
{
    if (m_options.barrierDismissible && !m_content->geometry().contains(event->position().toPoint()))
    {
        emit barrierTapped();
    }
    // Accepted in either case, so that a press never passes on to the parent widget.
    event->accept();
}

void DialogRoute::resizeEvent(QResizeEvent* event)
{
    placeContent();
    QWidget::resizeEvent(event);
}

void DialogRoute::placeContent()
{
    QSize size =
        m_content->sizeHint().expandedTo(m_content->minimumSize()).boundedTo(m_content->maximumSize());
    // The route's own size comes last and wins over the content's minimum, so the content cannot
    // stick out.
    size = size.boundedTo(this->size());
    // Checked before bottomSheet, so a left panel wins when both are set; it takes the full
    // height.
    if (m_options.leftPanel)
    {
        m_content->setGeometry(0, 0, size.width(), height());
        return;
    }
    if (m_options.bottomSheet)
    {
        size.setWidth(width());
        m_content->setGeometry(0, height() - size.height(), size.width(), size.height());
        return;
    }
    m_content->setGeometry(std::max(0, (width() - size.width()) / 2),
                           std::max(0, (height() - size.height()) / 2), size.width(), size.height());
}

} // namespace kadenzo
